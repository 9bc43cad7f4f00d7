/*
 * Tests SlotGrid::lay, which places picture records in counter order into the slot each counter
 * falls into, and tries the next slot when that one is taken. Empty slots repeat the picture
 * before them. A dropped picture's event mark passes to the picture in its slot. The Laid result
 * gives the slot count and the first and last nonzero frame times, and Grid keeps it together with
 * the slots it describes.
 */
#include "recording/SlotGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Picture {
    std::int64_t counter;
    int tag; // numberA, to tell pictures apart
    bool event = false;
    std::int64_t time = 0;
};

struct Grid {
    SlotGrid::Laid laid;
    std::unique_ptr<SlotGrid::Slots> slots = std::make_unique<SlotGrid::Slots>();

    // The tag of every slot in use, and the event marks among them.
    std::vector<int> tags() const
    {
        std::vector<int> tags;
        for (int i = 0; i < laid.slotCount; ++i)
            tags.push_back((*slots)[i] ? (*slots)[i]->numberA : 0);
        return tags;
    }
    std::vector<int> marked() const
    {
        std::vector<int> marked;
        for (int i = 0; i < laid.slotCount; ++i)
            if ((*slots)[i] && (*slots)[i]->eventMark)
                marked.push_back(i);
        return marked;
    }
};

// Turns each Picture into a FrameRecord, with the tag in numberA and kEventMark for marked ones,
// then lays the records out with the given offset.
Grid lay(const std::vector<Picture>& pictures, double offsetMs = 0.0)
{
    std::vector<std::unique_ptr<FrameRecord>> records;
    for (const Picture& p : pictures) {
        auto record = std::make_unique<FrameRecord>();
        record->counter = p.counter;
        record->numberA = p.tag;
        record->eventMark = p.event ? RecordingFormat::kEventMark : 0;
        record->time = p.time;
        records.push_back(std::move(record));
    }
    Grid grid;
    grid.laid = SlotGrid::lay(records, 1000.0, offsetMs, *grid.slots);
    return grid;
}

} // namespace

TEST(SlotGridTest, PicturesLandInTheSlotTheirCounterFallsIn)
{
    struct Case {
        const char* name;
        std::vector<Picture> pictures;
        double offsetMs;
        std::vector<int> tags;
    };
    // 1010 falls into slot 0 like 1000, so it moves on to slot 1; 1020 then finds slots 0 and 1
    // taken and is dropped. 1108 lies three slots after 1000, so slots 1 and 2 repeat picture 1.
    const std::vector<Case> cases{
        {"on the grid", {{1000, 1}, {1036, 2}, {1072, 3}}, 0.0, {1, 2, 3}},
        {"a slot taken: the next one", {{1000, 1}, {1010, 2}, {1072, 3}}, 0.0, {1, 2, 3}},
        {"both taken: dropped", {{1000, 1}, {1010, 2}, {1020, 3}, {1072, 4}}, 0.0, {1, 2, 4}},
        {"a gap repeats the picture before it", {{1000, 1}, {1108, 2}}, 0.0, {1, 1, 1, 2}},
        {"moved by the offset, the lead repeats the first", {{1000, 1}, {1036, 2}}, 2 * 35.8, {1, 1, 1, 2}},
        {"file order does not matter", {{1072, 3}, {1000, 1}}, 0.0, {1, 1, 3}},
        {"past the last slot: left out", {{1000, 1}, {1000 + 29999 * 36, 2}}, 0.0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid grid = lay(c.pictures, c.offsetMs);
        EXPECT_EQ(grid.tags(), c.tags);
        // slotCount runs to the last slot used, so it equals the number of expected tags.
        EXPECT_EQ(grid.laid.slotCount, static_cast<int>(c.tags.size()));
    }
}

// A long drive stays on the grid: picture i of a run at the recorder's
// pace lands in slot i however far the run goes.
TEST(SlotGridTest, ARunAtTheRecordersPaceKeepsEverySlot)
{
    constexpr int kPictures = 3000;
    std::vector<Picture> pictures;
    for (int i = 0; i < kPictures; ++i)
        pictures.push_back({1000 + (i * 1000 + 27) / RecordingFormat::kSlotsPerSecond, i});
    const Grid grid = lay(pictures);
    ASSERT_EQ(grid.laid.slotCount, kPictures);
    for (int i = 0; i < kPictures; ++i)
        ASSERT_EQ((*grid.slots)[i]->numberA, i) << "slot " << i;
}

TEST(SlotGridTest, EventMarksStayWithTheirPicturesAndCopiesCarryNone)
{
    // A marked third picture for slot 2 marks the one there; slots 1 and 5
    // copy the marked pictures of slots 0 and 4 without their marks.
    const Grid grid = lay({{1000, 1, true}, {1072, 2}, {1080, 3}, {1085, 4, true}, {1108, 5, true}, {1216, 6}});
    // 1080 falls into slot 2, which picture 2 holds, so it goes to slot 3. 1085 finds slots 2 and
    // 3 taken and is dropped, leaving its mark on picture 2. 1108 moves on from slot 3 to slot 4.
    EXPECT_EQ(grid.tags(), (std::vector<int>{1, 1, 2, 3, 5, 5, 6}));
    EXPECT_EQ(grid.marked(), (std::vector<int>{0, 2, 4}));
}

TEST(SlotGridTest, FrameTimesAreTheFirstAndLastSlotsThatHaveOne)
{
    const Grid grid = lay({{1000, 1, false, 0}, {1036, 2, false, 500}, {1072, 3, false, 600}, {1108, 4, false, 0}});
    // Slots with time 0 are skipped, so 500 and 600 come from slots 1 and 2; with no time at all
    // the result is 0.
    EXPECT_EQ(grid.laid.firstFrameTime, 500);
    EXPECT_EQ(grid.laid.lastFrameTime, 600);
    EXPECT_EQ(lay({{1000, 1}}).laid.firstFrameTime, 0);
}
