/*
 * Checks that listFolderEvents reports progress after each file, looks at the cancel flag only
 * between files, and returns what it had found along with the file counts.
 */
#include "recording/FolderEvents.h"

#include "support/GridRecording.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// The search reports each file as it finishes and stops between files once
// cancelled, keeping what it found.
TEST(FolderEventsTest, ReportsEachFileAndStopsBetweenFilesWhenCancelled)
{
    TempDir folder;
    fixture::GridRecording grid;
    // All three files are saved from the same grid with frame 3 marked, so each searched file
    // should yield an event whose first frame is 3.
    grid.marked = {3};
    for (const char* name : {"0001_001.DAT", "0001_002.DAT", "0001_003.DAT"})
        grid.save(folder.file(QString::fromLatin1(name)));

    std::atomic<bool> cancel{false};
    std::vector<std::pair<int, int>> reports;
    const FolderEventList list = listFolderEvents(folder.path(), cancel, [&](int done, int total) {
        reports.emplace_back(done, total);
        // The callback sets the flag once the second file is done. So the third file is never
        // searched, the reports stop at {2, 3}, and filesSearched is 2 while fileCount stays 3.
        cancel = done == 2;
    });
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    EXPECT_TRUE(list.cancelled);
    EXPECT_EQ(list.filesSearched, 2);
    EXPECT_EQ(list.fileCount, 3);
    ASSERT_EQ(list.events.size(), 2u);
    EXPECT_EQ(list.events[1].path, folder.file(QStringLiteral("0001_002.DAT")));
    EXPECT_EQ(list.events[1].firstFrame, 3);
}
