/*
 * Checks walkRecords on files built with RecordingFileBuilder. Pictures and sounds must come back
 * in file order, and sound is kept only when asked for. The walk must stop at a record with
 * another recording id. Progress must stay within its range, and files with no header or another
 * data version must be refused. The walk helper writes the bytes to a temporary file, opens it
 * with openRegularFile and hands the descriptor and size to walkRecords.
 */
#include "recording/RecordWalk.h"

#include "errors/Exception.h"
#include "recording/FileAccess.h"
#include "support/RecordingFileBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Locals are destroyed in reverse order, so Closer closes the descriptor before TempDir removes
// the folder. That happens both after a normal return and when walkRecords throws.
WalkedRecords walk(const Bytes& bytes, bool withSound, fixture::ProgressSpy& progress)
{
    TempDir dir;
    fixture::writeFile(dir.file("0001_001.DAT"), bytes);
    std::int64_t size = 0;
    const int fd = openRegularFile(dir.file("0001_001.DAT"), &size);
    EXPECT_GE(fd, 0);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    return walkRecords(fd, size, withSound, progress);
}

// Lists each picture's numberA in the order the walk produced them, so the expectations can check
// file order.
std::vector<int> tags(const WalkedRecords& walked)
{
    std::vector<int> tags;
    for (const auto& picture : walked.pictures)
        tags.push_back(picture->numberA);
    return tags;
}

} // namespace

// The walk keeps file order (the grid sorts by counter later), takes sound
// only when asked, and ends at a record of another recording.
TEST(RecordWalkTest, FindsPicturesAndSoundInFileOrderUpToAnotherRecording)
{
    // The header carries start counter 500 and recording id 1, which the test expects back as
    // startCounter and recordingId. The second argument of picture is the tag that tags() reads.
    RecordingFileBuilder file({{2009, 5, 2, 10, 0, 0}, 500, 1});
    file.picture(2, 20).sound(1100, Bytes(10, 0x11)).picture(0, 10);
    // This record belongs to recording 2. Reaching it must end the walk, so the picture tagged 50
    // after it never shows up.
    fixture::RawRecord stranger;
    stranger.recordingId = 2;
    stranger.body = fixture::markerBody(100);
    stranger.dataSize = 100;
    file.raw(stranger).picture(5, 50);

    // Both passes walk the same bytes. Only the count of sounds should differ: one with sound,
    // none without.
    for (const bool withSound : {true, false}) {
        SCOPED_TRACE(withSound ? "with sound" : "without sound");
        fixture::ProgressSpy progress;
        const WalkedRecords walked = walk(file.bytes, withSound, progress);
        EXPECT_EQ(walked.startCounter, 500);
        EXPECT_EQ(walked.recordingId, 1u);
        EXPECT_EQ(tags(walked), (std::vector<int>{20, 10}));
        ASSERT_EQ(walked.sounds.size(), withSound ? 1u : 0u);
        if (withSound) {
            EXPECT_EQ(walked.sounds.front()->counter, 1100);
        }
        EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
        // Progress must never go down and must stay above 10 and at most 90. At least four pumps
        // show that events were serviced between records.
        for (const int percent : progress.percents)
            EXPECT_TRUE(percent > 10 && percent <= 90) << percent;
        EXPECT_GE(progress.pumps, 4) << "events serviced between records";
    }
}

TEST(RecordWalkTest, AFileWithoutAHeaderOrOfAnotherDataVersionIsNoRecording)
{
    RecordingFileBuilder otherVersion;
    otherVersion.picture(0, 1);
    // Flips the low bit of the first byte after record 0's header, which the comment names as the
    // major byte of the data version.
    otherVersion.record(0)[RecordingFormat::kRecordHeaderSize] ^= 0x01; // the version's major byte
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"cut inside the header", Bytes(20, 0)},
        {"another data version", otherVersion.bytes},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fixture::ProgressSpy progress;
        EXPECT_THROW(walk(bytes, true, progress), VideoArchiveException);
    }
}
