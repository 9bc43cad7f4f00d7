// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ReviewSteps.h"

#include <gtest/gtest.h>

TEST(ReviewStepsTest, AdjacentEventLooksStrictlyBeyondTheCurrentFrame)
{
    const std::vector<std::int32_t> starts{10, 50, 90};
    struct Case {
        int current;
        bool previous;
        std::optional<int> expected;
    };
    // With starts 10, 50 and 90, going on from 10 gives 50 rather than 10, and going back from 90
    // gives 50. Nothing lies before 10 or after 90.
    const Case cases[] = {
        {0, false, 10},  {10, false, 50},  {11, false, 50}, {89, false, 90}, {90, false, std::nullopt},
        {95, true, 90},  {90, true, 50},   {51, true, 50},  {10, true, std::nullopt}, {0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.current << (c.previous ? " back" : " on"));
        EXPECT_EQ(ReviewSteps::adjacentEvent(starts, c.current, c.previous), c.expected);
    }
    // An empty list has no neighbour in either direction.
    EXPECT_EQ(ReviewSteps::adjacentEvent(std::vector<std::int32_t>{}, 5, false), std::nullopt);
    EXPECT_EQ(ReviewSteps::kLongStepFrames, 140);
}
