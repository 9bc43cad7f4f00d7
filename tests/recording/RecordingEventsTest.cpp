/*
 * Checks how sorted marked slot numbers group into events: consecutive slots form one run,
 * eventStarts keeps each run's first slot, and eventRuns pairs that start with the run's length.
 */
#include "recording/RecordingEvents.h"

#include <gtest/gtest.h>

TEST(RecordingEventsTest, AMarkedRunIsOneEvent)
{
    EXPECT_EQ(RecordingEvents::eventStarts({}), std::vector<std::int32_t>{});
    EXPECT_EQ(RecordingEvents::eventStarts({7}), std::vector<std::int32_t>{7});
    EXPECT_EQ(RecordingEvents::eventStarts({0, 1, 2, 40, 90, 91}), (std::vector<std::int32_t>{0, 40, 90}));
}

TEST(RecordingEventsTest, ARunCountsItsMarkedSlots)
{
    using Run = RecordingEvents::Run;
    EXPECT_EQ(RecordingEvents::eventRuns({}), std::vector<Run>{});
    EXPECT_EQ(RecordingEvents::eventRuns({0, 1, 2, 40, 90, 91}), (std::vector<Run>{{0, 3}, {40, 1}, {90, 2}}));
}
