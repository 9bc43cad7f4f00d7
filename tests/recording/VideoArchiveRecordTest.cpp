// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveTestBase.h"

#include "errors/Exception.h"
#include "support/WriterlessFifo.h"
#include "recording/RecordingFormat.h"
#include "text/TextTable.h"

#include <functional>
#include <string>

namespace {

using namespace RecordingFormat;
using Bytes = std::vector<std::uint8_t>;
using fixture::RawRecord;

// Uses the base class's open, archive_, slotTags, soundData, progress_, files_ and
// leftoverSoundFiles, and adds nothing of its own.
class VideoArchiveRecordTest : public ArchiveTestBase {};

// ---- damaged files: which pictures survive ---------------------------------

struct DamageCase {
    std::string name;
    // Appends the case's records to a fresh RecordingFileBuilder.
    std::function<void(RecordingFileBuilder&)> build;
    std::vector<int> slotTags; // numberA per slot; gaps hold copies of the picture before
};

// Overwrites the Length field of the given record. Records count in 8192-byte blocks after the
// file header, so a multi-block picture takes several indices.
void patchLength(RecordingFileBuilder& f, int record, std::uint32_t length)
{
    writeU32(f.record(record) + Header::Length, length);
}

const std::vector<DamageCase>& damageCases()
{
    static const std::vector<DamageCase> cases = {
        {"intact", [](RecordingFileBuilder& f) { f.picture(0, 1).picture(1, 2).picture(2, 3); }, {1, 2, 3}},
        {"block 2 missing: the picture and the next first block are lost",
         [](RecordingFileBuilder& f) {
             // Picture 2 spans two blocks and the resize removes its second. Picture 3's first
             // block then arrives while block 2 is expected, both pictures are lost, and slots 1
             // and 2 copy picture 1.
             f.picture(0, 1).picture(1, 2, 9000);
             f.bytes.resize(f.bytes.size() - 8192);
             f.picture(2, 3).picture(3, 4);
         },
         {1, 1, 1, 4}},
        {"end marker missing: the expected block stays, so the next picture is skipped",
         [](RecordingFileBuilder& f) { f.picture(0, 1).picture(1, 2, 9000, false).picture(2, 3).picture(3, 4); },
         {1, 1, 1, 4}},
        {"single-block picture needs no end marker",
         [](RecordingFileBuilder& f) { f.picture(0, 1).picture(1, 2, 100, false).picture(2, 3); },
         {1, 2, 3}},
        {"8128-byte picture is complete in one block",
         [](RecordingFileBuilder& f) { f.picture(0, 1).picture(1, 2, 8128).picture(2, 3); }, {1, 2, 3}},
        {"8129-byte picture: its end marker straddles the two blocks",
         [](RecordingFileBuilder& f) { f.picture(0, 1).picture(1, 2, 8129).picture(2, 3); }, {1, 2, 3}},
        {"16241-byte picture: one byte in its third block",
         [](RecordingFileBuilder& f) { f.picture(0, 1).picture(1, 2, 16241).picture(2, 3); }, {1, 2, 3}},
        {"ten-block picture of 81136 bytes",
         [](RecordingFileBuilder& f) { f.picture(0, 1).picture(1, 2, kMaxPictureSize).picture(2, 3); },
         {1, 2, 3}},
        {"sound while block 2 is expected drops the picture",
         [](RecordingFileBuilder& f) {
             // Moves picture 2's second block behind a sound record. The sound, met while block 2
             // is expected, drops picture 2, and the block after it is not taken up again.
             f.picture(0, 1).picture(1, 2, 9000);
             const Bytes block2(f.bytes.end() - 8192, f.bytes.end());
             f.bytes.resize(f.bytes.size() - 8192);
             f.sound(1050, Bytes(100, 0x11));
             f.bytes.insert(f.bytes.end(), block2.begin(), block2.end());
             f.picture(2, 3);
         },
         {1, 1, 3}},
        {"other type with a marker: its body is read as headers until the signature search recovers",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1);
             // A record of type 0x33 with a marker body stands where picture 2 would be; only
             // picture 3 is found again after it.
             f.raw({.counter = 1036, .dataSize = 100, .type = 0x33, .body = fixture::markerBody(8128)});
             f.picture(2, 3);
         },
         {1, 1, 3}},
        {"garbage between records is skipped by the signature search",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1);
             // 5000 bytes of 0xEE shift picture 2 off the 8192-byte grid of the file, yet its
             // header is still found.
             f.bytes.insert(f.bytes.end(), 5000, 0xEE);
             f.picture(1, 2);
         },
         {1, 2}},
        {"a new recording id ends the reading",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1).picture(1, 2).picture(2, 3).picture(3, 4);
             // The third picture's id differs from the file's recording id, so neither it nor the
             // fourth picture is read.
             writeU32(f.record(2) + Header::RecordingId, 2);
         },
         {1, 2}},
        {"record header cut short ends the reading",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1).picture(1, 2);
             // 40 bytes are fewer than a 64-byte record header.
             f.bytes.insert(f.bytes.end(), 40, 0);
         },
         {1, 2}},
        {"marker bytes cut short end the reading",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1).picture(1, 2).picture(2, 3);
             // The third picture keeps its 64-byte header and only 6 bytes of its marker.
             f.bytes.resize(f.bytes.size() - 8192 + 70);
         },
         {1, 2}},
        {"length below the header size drops the picture without moving back",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1).picture(1, 2).picture(2, 3);
             // Length 40 is below the 64-byte header. The picture is dropped and reading goes on
             // at the next record, so picture 3 keeps its slot.
             patchLength(f, 1, 40);
         },
         {1, 1, 3}},
        {"length 0 drops the picture",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1).picture(1, 2).picture(2, 3);
             patchLength(f, 1, 0);
         },
         {1, 1, 3}},
        {"negative length drops the picture",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1).picture(1, 2).picture(2, 3);
             // Read as a signed 32-bit length, 0x80000000 is negative.
             patchLength(f, 1, 0x80000000u);
         },
         {1, 1, 3}},
        {"huge length keeps the picture and reading ends past the file",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1).picture(1, 2).picture(2, 3);
             // A length of 0x7FFFFFFF still lets picture 2 be read, but the next record would
             // start beyond the end of the file.
             patchLength(f, 1, 0x7FFFFFFFu);
         },
         {1, 2}},
        {"picture needing more than ten blocks is dropped with its blocks",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1);
             // Twelve blocks of a 90000-byte picture exceed the ten a picture may take. All twelve
             // are passed over and picture 3 is read next.
             for (int block = 1; block <= 12; ++block)
                 f.raw({.counter = 1036, .dataSize = 90000, .block = static_cast<std::uint8_t>(block),
                        .body = fixture::markerBody(8128)});
             f.picture(2, 3);
         },
         {1, 1, 3}},
        {"first block shorter than the picture, ending before the second block's data",
         [](RecordingFileBuilder& f) {
             f.picture(0, 1);
             // Length 1000 leaves 936 data bytes after the header, fewer than the 2000 stated.
             // Both this picture and picture 3 are lost, and picture 4 is found.
             f.raw({.length = 1000, .counter = 1036, .dataSize = 2000, .body = fixture::markerBody(936)});
             f.raw({.counter = 1036, .dataSize = 2000, .block = 2, .body = fixture::markerBody(2000)});
             f.picture(2, 3).picture(3, 4);
         },
         {1, 1, 1, 4}},
        {"last block too short for the rest of the picture",
         [](RecordingFileBuilder& f) {
             // Record 2 is picture 2's second block. A length of 80 leaves room only for its 16
             // marker bytes and none for the rest of the picture, and picture 3 is lost with it.
             f.picture(0, 1).picture(1, 2, 8300);
             patchLength(f, 2, 80);
             f.picture(2, 3).picture(3, 4);
         },
         {1, 1, 1, 4}},
        {"incomplete last picture is dropped",
         [](RecordingFileBuilder& f) {
             // Picture 3's second block is cut off at the end of the file, so its first block
             // alone is not kept.
             f.picture(0, 1).picture(1, 2).picture(2, 3, 9000);
             f.bytes.resize(f.bytes.size() - 8192);
         },
         {1, 2}},
    };
    return cases;
}

TEST_F(VideoArchiveRecordTest, DamagedRecordsLoseOnlyTheirPictures)
{
    // Every case starts from a fresh builder and is closed before the next case is opened.
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.name);
        RecordingFileBuilder file;
        c.build(file);
        ASSERT_NO_THROW(open(file.bytes));
        EXPECT_EQ(slotTags(), c.slotTags);
        archive_.close();
    }
}

TEST_F(VideoArchiveRecordTest, SoundMetWhileBlock2IsExpectedIsSkippedToo)
{
    RecordingFileBuilder file;
    file.picture(0, 1).picture(1, 2, 9000);
    const Bytes block2(file.bytes.end() - 8192, file.bytes.end());
    file.bytes.resize(file.bytes.size() - 8192);
    // This sound lies between picture 2's two blocks and is skipped, so only the later sound
    // reaches the sound track.
    file.sound(1050, Bytes(100, 0x11));
    file.bytes.insert(file.bytes.end(), block2.begin(), block2.end());
    file.sound(1038, Bytes(100, 0x22)); // 38 ms after the first picture: no lead silence
    open(file.bytes);
    EXPECT_EQ(soundData(), Bytes(100, 0x22));
}

// ---- files that cannot be opened -------------------------------------------

TEST_F(VideoArchiveRecordTest, UnreadableFilesRaise5510AndLeaveNothingBehind)
{
    struct Case {
        std::string name;
        std::function<Bytes()> bytes;
    };
    // The failures in turn are: fewer than the 32 header bytes; no record after the header; filler
    // without a record signature; a first picture whose leading stored bytes differ; and sound
    // records whose id is not the file's.
    const std::vector<Case> cases = {
        {"shorter than the header fields", [] { return Bytes(31, 0); }},
        {"file header only", [] { return RecordingFileBuilder().bytes; }},
        {"records without any signature",
         [] {
             Bytes b = RecordingFileBuilder().bytes;
             b.resize(b.size() + 3 * 8192, 0x42);
             return b;
         }},
        {"first picture with other version bytes",
         [] {
             RecordingFileBuilder f;
             f.picture(0, 1).picture(1, 2);
             f.record(0)[64] = 0x04;
             f.record(0)[65] = 0x01;
             return f.bytes;
         }},
        {"sound records only with a recording id of another recording",
         [] {
             RecordingFileBuilder f;
             f.sound(1000, Bytes(10, 1));
             writeU32(f.record(0) + Header::RecordingId, 99);
             return f.bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A VideoArchiveException must carry the CannotReadData text; any other exception fails
        // the test.
        try {
            open(c.bytes());
            ADD_FAILURE() << "open did not raise";
        } catch (const VideoArchiveException& e) {
            EXPECT_EQ(e.message(), resourceText(TextId::CannotReadData));
        }
        // A failed open leaves the archive closed and empty, with no sound file left on disk.
        EXPECT_FALSE(archive_.isOpen());
        EXPECT_EQ(archive_.slotCount(), 0);
        EXPECT_TRUE(archive_.soundFilePath().isEmpty());
        EXPECT_TRUE(leftoverSoundFiles().isEmpty()) << leftoverSoundFiles().join(',').toStdString();
    }
}

TEST_F(VideoArchiveRecordTest, PathsThatAreNoRegularFileRaise5510)
{
    // A directory, a path that does not exist and a character device are each refused.
    for (const QString& path : {files_.path(), files_.file("absent.DAT"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(archive_.open(path, progress_), VideoArchiveException);
        EXPECT_FALSE(archive_.isOpen());
    }
    EXPECT_TRUE(leftoverSoundFiles().isEmpty());
}

// Opening a FIFO must not wait for a writer that never comes.
TEST_F(VideoArchiveRecordTest, FifoIsRefusedWithoutWaitingForAWriter)
{
    const WriterlessFifo fifo(files_.file("drive.dat"));
    ASSERT_TRUE(fifo.created());
    // A FIFO is not a regular file, so open raises and leaves no sound file behind.
    EXPECT_THROW(archive_.open(files_.file("drive.dat"), progress_), VideoArchiveException);
    EXPECT_FALSE(fifo.releasedAReader()) << "the open waited for a writer";
    EXPECT_FALSE(archive_.isOpen());
    EXPECT_TRUE(leftoverSoundFiles().isEmpty());
}

TEST_F(VideoArchiveRecordTest, FailedOpenClosesWhatWasOpenBefore)
{
    RecordingFileBuilder good;
    good.picture(0, 1).sound(1000, Bytes(10, 1));
    // The first open succeeds and writes a sound file. The failing second open must remove that
    // file along with the slots.
    open(good.bytes);
    ASSERT_FALSE(archive_.soundFilePath().isEmpty());
    EXPECT_THROW(open(Bytes(10, 0)), VideoArchiveException);
    EXPECT_FALSE(archive_.isOpen());
    EXPECT_EQ(archive_.slotAt(0), nullptr);
    EXPECT_TRUE(leftoverSoundFiles().isEmpty());
}

// ---- metadata, counters and times ------------------------------------------

TEST_F(VideoArchiveRecordTest, PictureFieldsComeFromTheFirstBlockHeader)
{
    RecordingFileBuilder file({{2009, 5, 2, 10, 0, 0}, 500, 0x11223344});
    RecordingWriter::PictureFields fields;
    fields.counter = 1000;
    fields.dateTime = {2009, 5, 2, 10, 0, 1};
    fields.gX = 4096;
    fields.gY = -2048;
    fields.gZ = 0;
    fields.speed = 95;
    fields.numberA = 12345678;
    fields.numberB = 1020304;
    fields.event = true;
    fields.kindDigit = 7;
    // The first picture spans two blocks at 9000 bytes. The second carries the out-of-range
    // readings 0x7FFF and a speed of 9999.
    file.picture(fields, fixture::fakeJpeg(9000));
    fields.counter = 1036;
    fields.gX = fields.gY = fields.gZ = 0x7FFF;
    fields.speed = 9999;
    fields.event = false;
    file.picture(fields, fixture::fakeJpeg(100));
    open(file.bytes);

    EXPECT_EQ(archive_.startTime(), *localDateTime({2009, 5, 2, 10, 0, 0}));
    EXPECT_EQ(archive_.startCounter(), 500);
    EXPECT_EQ(archive_.recordingId(), 0x11223344u);
    ASSERT_EQ(archive_.slotCount(), 2);
    const FrameRecord& a = *archive_.slotAt(0);
    EXPECT_EQ(a.time, *localDateTime({2009, 5, 2, 10, 0, 1}));
    // Each raw acceleration unit scales by 0.00024414, so 4096 gives 0.99999744.
    EXPECT_DOUBLE_EQ(a.gX, 4096 * 0.00024414);
    EXPECT_DOUBLE_EQ(a.gY, -2048 * 0.00024414);
    EXPECT_EQ(a.gZ, 0.0);
    EXPECT_DOUBLE_EQ(a.gMagnitude, std::sqrt(a.gX * a.gX + a.gY * a.gY));
    EXPECT_EQ(a.speed, 95);
    EXPECT_EQ(a.numberA, 12345678);
    // pictureNumber keeps the first four of numberA's eight digits.
    EXPECT_EQ(a.pictureNumber, 1234);
    EXPECT_EQ(a.numberB, 1020304);
    EXPECT_EQ(a.eventMark, 0x20);
    EXPECT_EQ(a.kindDigit, 7);
    EXPECT_EQ(a.recordLength, 8192);
    EXPECT_EQ(a.dataSize, 9000);
    EXPECT_EQ(a.counter, 1000);
    EXPECT_EQ(a.blockCount, 2);
    // Block positions point past each block's 64-byte header, and the first picture block follows
    // the 8192-byte file header.
    EXPECT_EQ(a.blockPositions[0], 8192 + 64);
    EXPECT_EQ(a.blockPositions[1], 2 * 8192 + 64);
    EXPECT_EQ(a.recordType, kTypeVideo);
    EXPECT_EQ(a.blockNumber, 1);
    EXPECT_TRUE(a.complete);

    const FrameRecord& b = *archive_.slotAt(1);
    // Readings of 0x7FFF give a gMagnitude of 2.0, and a speed of 9999 gives 180.
    EXPECT_EQ(b.gMagnitude, 2.0);
    EXPECT_EQ(b.speed, 180);
    EXPECT_EQ(b.eventMark, 0);
}

TEST_F(VideoArchiveRecordTest, CountersWrapOnlyWellBeforeTheStartCounter)
{
    struct Case {
        std::uint32_t start, record;
        std::int64_t expected;
    };
    // Counters more than 3'600'000 below the start counter count as wrapped and get 0xFFFFFFFF
    // added. 4'294'000'000 - 3'600'000 is 4'290'400'000, which stays as it is, while one less
    // wraps. A start below 3'600'000 leaves no room for any wrap.
    const Case cases[] = {
        {4'294'000'000u, 1'000, 4'294'968'295ll},           // one less than 2^32 is added
        {4'294'000'000u, 4'290'400'000u, 4'290'400'000ll},  // inside the window
        {4'294'000'000u, 4'290'399'999u, 4'290'399'999ll + 0xFFFFFFFFll},
        {3'599'999u, 0, 0},                                 // small start counters never wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        RecordingFileBuilder file({{2009, 5, 2, 10, 0, 0}, c.start, 1});
        RecordingWriter::PictureFields fields;
        fields.counter = c.record;
        file.picture(fields, fixture::fakeJpeg(100));
        open(file.bytes);
        ASSERT_NE(archive_.slotAt(0), nullptr);
        EXPECT_EQ(archive_.slotAt(0)->counter, c.expected);
        archive_.close();
    }
}

TEST_F(VideoArchiveRecordTest, WrappedPicturesFollowThoseBeforeTheWrap)
{
    RecordingFileBuilder file({{2009, 5, 2, 10, 0, 0}, 4'294'967'000u, 1});
    RecordingWriter::PictureFields fields;
    fields.counter = 4'294'967'200u;
    fields.numberA = 1;
    file.picture(fields, fixture::fakeJpeg(100));
    fields.counter = 35; // 130 ms later, after the clock wrapped
    fields.numberA = 2;
    file.picture(fields, fixture::fakeJpeg(100));
    // After the wrap the second counter is 4'294'967'330, which is 130 ms after the first. That
    // puts it in slot 3, with slots 1 and 2 copying picture 1.
    open(file.bytes);
    EXPECT_EQ(slotTags(), (std::vector<int>{1, 1, 1, 2}));
}

TEST_F(VideoArchiveRecordTest, InvalidDatesTakeThePreviousValidTime)
{
    RecordingFileBuilder file({{2009, 2, 29, 10, 0, 0}, 0, 1}); // no such day
    const auto add = [&file](int slot, RecordingFormat::LocalDateTime when) {
        RecordingWriter::PictureFields fields;
        fields.counter = 1000 + 36 * slot;
        fields.dateTime = when;
        file.picture(fields, fixture::fakeJpeg(100));
    };
    // Slot 0 has no earlier valid time, so it stays 0 like the start time. The impossible 29
    // February and month 13 in slots 2 and 3 take slot 1's time.
    add(0, {2009, 2, 29, 23, 0, 0});
    add(1, {2009, 2, 28, 23, 59, 59});
    add(2, {2009, 2, 29, 0, 0, 0});
    add(3, {2009, 13, 1, 0, 0, 0});
    open(file.bytes);
    const std::int64_t valid = *localDateTime({2009, 2, 28, 23, 59, 59});
    EXPECT_EQ(archive_.startTime(), 0);
    EXPECT_EQ(archive_.slotAt(0)->time, 0);
    EXPECT_EQ(archive_.slotAt(1)->time, valid);
    EXPECT_EQ(archive_.slotAt(2)->time, valid);
    EXPECT_EQ(archive_.slotAt(3)->time, valid);
    EXPECT_EQ(archive_.firstFrameTime(), valid);
    EXPECT_EQ(archive_.lastFrameTime(), valid);
}

TEST_F(VideoArchiveRecordTest, FirstAndLastFrameTimesSkipSlotsWithoutTime)
{
    RecordingFileBuilder file({{2009, 2, 29, 10, 0, 0}, 0, 1});
    RecordingWriter::PictureFields fields;
    fields.counter = 1000;
    fields.dateTime = {2009, 2, 29, 0, 0, 0};
    // The first picture's impossible date gives it time 0, so the first frame time comes from the
    // second picture.
    file.picture(fields, fixture::fakeJpeg(100));
    fields.counter = 1036;
    fields.dateTime = {2009, 3, 1, 0, 0, 0};
    file.picture(fields, fixture::fakeJpeg(100));
    fields.counter = 1072;
    fields.dateTime = {2009, 3, 1, 0, 0, 5};
    file.picture(fields, fixture::fakeJpeg(100));
    open(file.bytes);
    EXPECT_EQ(archive_.firstFrameTime(), *localDateTime({2009, 3, 1, 0, 0, 0}));
    EXPECT_EQ(archive_.lastFrameTime(), *localDateTime({2009, 3, 1, 0, 0, 5}));
}

// ---- slots ------------------------------------------------------------------

TEST_F(VideoArchiveRecordTest, CrowdedSlotSpillsOnceThenPassesOnItsEventMark)
{
    RecordingFileBuilder file;
    RecordingWriter::PictureFields fields;
    for (std::uint32_t tag : {1u, 2u, 3u}) {
        fields.counter = 1000 + tag; // all in slot 0
        fields.numberA = tag;
        fields.event = tag == 3;
        file.picture(fields, fixture::fakeJpeg(100));
    }
    open(file.bytes);
    // The count follows the slot the pictures fell into, not the one used.
    EXPECT_EQ(archive_.slotCount(), 1);
    // Picture 2 moved on to slot 1, which lies beyond the count and is out of reach. Picture 3
    // found slots 0 and 1 taken and left its event mark on picture 1.
    EXPECT_EQ(archive_.slotAt(1), nullptr);
    EXPECT_EQ(archive_.slotAt(0)->numberA, 1);
    EXPECT_EQ(archive_.slotAt(0)->eventMark, 0x20);
}

TEST_F(VideoArchiveRecordTest, GapsHoldEventlessCopiesOfThePictureBefore)
{
    RecordingFileBuilder file;
    RecordingWriter::PictureFields fields;
    fields.counter = 1000;
    fields.numberA = 1;
    fields.event = true;
    file.picture(fields, fixture::fakeJpeg(100));
    file.picture(0, 2).picture(3, 3); // slot 0 is taken: the second picture goes to slot 1
    open(file.bytes);
    EXPECT_EQ(slotTags(), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(archive_.slotAt(0)->eventMark, 0x20);
    EXPECT_EQ(archive_.slotAt(2)->eventMark, 0);
    // The copy in slot 2 is a separate record that shares slot 1's block positions and has no
    // event mark.
    EXPECT_NE(archive_.slotAt(2), archive_.slotAt(1));
    EXPECT_EQ(archive_.slotAt(2)->blockPositions, archive_.slotAt(1)->blockPositions);
}

TEST_F(VideoArchiveRecordTest, CopiesComeFromPlacedPicturesOnlyAndDropTheirEvent)
{
    RecordingFileBuilder file;
    RecordingWriter::PictureFields fields;
    fields.counter = 1000;
    fields.numberA = 1;
    fields.event = true;
    file.picture(fields, fixture::fakeJpeg(100));
    file.picture(3, 2);
    open(file.bytes);
    EXPECT_EQ(slotTags(), (std::vector<int>{1, 1, 1, 2}));
    for (int i : {1, 2})
        EXPECT_EQ(archive_.slotAt(i)->eventMark, 0) << i;
}

TEST_F(VideoArchiveRecordTest, PicturesTooFarFromTheFirstAreDropped)
{
    RecordingFileBuilder file;
    file.picture(0, 1);
    RecordingWriter::PictureFields fields;
    fields.counter = 1000 + 1'071'400; // slot 29999: past the last usable slot
    fields.numberA = 2;
    file.picture(fields, fixture::fakeJpeg(100));
    fields.counter = 1000 + 1'071'385; // slot 29998
    fields.numberA = 3;
    file.picture(fields, fixture::fakeJpeg(100));
    open(file.bytes);
    // Slots 0 to 29998 are usable, so the count stops at 29999, and the slots between picture 1
    // and picture 3 repeat picture 1.
    ASSERT_EQ(archive_.slotCount(), 29999);
    EXPECT_EQ(archive_.slotAt(29998)->numberA, 3);
    EXPECT_EQ(archive_.slotAt(29997)->numberA, 1);
}

// ---- progress -----------------------------------------------------------------

TEST_F(VideoArchiveRecordTest, ProgressRisesByEighthsThenReports90And100)
{
    RecordingFileBuilder file;
    for (int i = 0; i < 16; ++i)
        file.picture(i, i + 1);
    open(file.bytes);
    // With sixteen intact records, the percentage climbs in steps of ten from 20 to 90 while they
    // are read, then 90 is reported again and then 100, with no warnings.
    EXPECT_EQ(progress_.percents, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90, 90, 100}));
    EXPECT_EQ(progress_.pumps, 17); // before every record and before the read that finds the end
    EXPECT_TRUE(progress_.warnings.isEmpty());
}

} // namespace
