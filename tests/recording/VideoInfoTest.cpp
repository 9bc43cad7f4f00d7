// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/VideoInfo.h"

#include "recording/ILoadingProgress.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "support/GridRecording.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using RecordingFormat::LocalDateTime;

// A recording of `pictureCount` pictures, one per slot of the 28-per-second
// grid, with the event mark on the pictures whose index is in `marked`.
class VideoInfoTest : public ::testing::Test {
protected:
    // Saves a grid recording of pictureCount pictures in the temporary folder and opens it in
    // archive. Picture i is dated 10:00:i, with the seconds wrapping at 60, so every picture
    // differs from the 09:59:58 start.
    void openRecording(int pictureCount, const std::set<int>& marked)
    {
        fixture::GridRecording recording;
        recording.pictures = pictureCount;
        recording.header = {start, 1000, 7};
        recording.dateTime = [](int i) { return LocalDateTime{2009, 5, 2, 10, 0, i % 60}; }; // distinct first and last
        recording.marked = marked;
        const QString path = dir.file("0001_001.DAT");
        recording.save(path);
        SilentLoadingProgress progress;
        archive.open(path, progress);
    }

    // copyEventFrames fills a vector the caller owns; this returns that vector by value so tests
    // can compare it directly.
    static std::vector<std::int32_t> eventFramesOf(const IVideoInfo& info)
    {
        std::vector<std::int32_t> list;
        info.copyEventFrames(list);
        return list;
    }

    const LocalDateTime start{2009, 5, 2, 9, 59, 58};
    TempDir dir;
    VideoArchive archive;
};

TEST_F(VideoInfoTest, EmptyArchiveHasNoFramesAndNoEvents)
{
    // archive is never opened in this test, so it has no slots.
    VideoInfo07 info(archive);
    info.buildEventFrames();

    EXPECT_EQ(info.frameCount(), 0);
    EXPECT_EQ(info.frameAt(0), nullptr);
    EXPECT_EQ(info.nextEventFrame(0), -1);
    EXPECT_TRUE(eventFramesOf(info).empty());
}

TEST_F(VideoInfoTest, FindsMarkedSlotsInOrder)
{
    openRecording(10, {3, 7});
    VideoInfo07 info(archive);
    ASSERT_EQ(info.frameCount(), 10);

    struct Case {
        std::int32_t from, next;
    };
    // The from value is inclusive, so a marked slot finds itself. A negative start searches from
    // slot 0, and a start at or past the 10 slots gives -1.
    const Case cases[] = {{0, 3}, {3, 3}, {4, 7}, {7, 7}, {8, -1}, {-5, 3}, {10, -1}, {1'000'000, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(info.nextEventFrame(c.from), c.next) << "from " << c.from;

    // nextEventFrame answers before buildEventFrames is called; only the copied list depends on
    // building.
    EXPECT_TRUE(eventFramesOf(info).empty()) << "the list is empty until built";
    info.buildEventFrames();
    EXPECT_EQ(eventFramesOf(info), (std::vector<std::int32_t>{3, 7}));
    info.buildEventFrames(); // building again starts afresh
    EXPECT_EQ(eventFramesOf(info), (std::vector<std::int32_t>{3, 7}));
}

TEST_F(VideoInfoTest, MarksOnTheFirstAndLastSlotsCount)
{
    openRecording(5, {0, 4});
    VideoInfo07 info(archive);
    info.buildEventFrames();
    EXPECT_EQ(eventFramesOf(info), (std::vector<std::int32_t>{0, 4}));
}

TEST_F(VideoInfoTest, FramesExistOnlyInsideTheSlotRange)
{
    openRecording(4, {});
    VideoInfo07 info(archive);
    ASSERT_EQ(info.frameCount(), 4);

    EXPECT_EQ(info.frameAt(-1), nullptr);
    EXPECT_EQ(info.frameAt(4), nullptr);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(info.frameAt(i), nullptr) << i;
        // Each frame is the same pointer that slotAt returns for that index.
        EXPECT_EQ(info.frameAt(i), archive.slotAt(i));
    }
    EXPECT_EQ(info.startTime(), RecordingFormat::localDateTime(start).value());
    // The first picture has index 0 and is dated 10:00:00; the last of 4 has index 3 and is dated
    // 10:00:03.
    EXPECT_EQ(info.firstFrameTime(), RecordingFormat::localDateTime({2009, 5, 2, 10, 0, 0}).value());
    EXPECT_EQ(info.lastFrameTime(), RecordingFormat::localDateTime({2009, 5, 2, 10, 0, 3}).value());
}

TEST_F(VideoInfoTest, CopyReplacesTheListsContents)
{
    openRecording(10, {3, 7});
    VideoInfo07 info(archive);
    info.buildEventFrames();

    std::vector<std::int32_t> list = {99, 1, 2, 5, 8};
    // The earlier contents, which are longer than the event list, are discarded rather than
    // appended to.
    info.copyEventFrames(list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{3, 7}));

    VideoInfo07 unbuilt(archive);
    // A list that was never built copies as empty and clears the vector.
    unbuilt.copyEventFrames(list);
    EXPECT_TRUE(list.empty());
}

} // namespace
