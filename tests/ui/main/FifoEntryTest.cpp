// SPDX-License-Identifier: GPL-3.0-or-later
#include "NavigationFixtures.h"

#include "support/WriterlessFifo.h"

using namespace navigation;

// The date buttons step through the list made when the folder was opened: an
// entry replaced by a FIFO since then is skipped like any unreadable file,
// without waiting for a writer.
TEST_F(NavigationTest, EntryReplacedByAFifoAfterTheScanIsSkipped)
{
    CardFolder card(4, {}, [](int n) { return (n + 1) / 2; }); // two files a day
    TestWindow window;
    window.opening().openData(card.path(1), false);
    ASSERT_EQ(window.player()->dataFilePath(), card.path(1));

    ASSERT_TRUE(QFile::remove(card.path(3)));
    const WriterlessFifo fifo(card.path(3));
    ASSERT_TRUE(fifo.created());
    window.opening().openAdjacentDate(false);

    EXPECT_FALSE(fifo.releasedAReader()) << "the open waited for a writer";
    EXPECT_EQ(window.player()->dataFilePath(), card.path(4));
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
    EXPECT_TRUE(boxes.shown.empty());
}
