// SPDX-License-Identifier: GPL-3.0-or-later
#include "NavigationFixtures.h"

#include "recording/VideoInfo.h"
#include "ui/controls/PlayTrackBar.h"
#include "ui/panels/TransportBar.h"
#include "ui/video/VideoView.h"

#include "support/EventLoop.h"

#include <functional>
#include <tuple>

using namespace navigation;

namespace {

// Files 1 and 2 on the 1st, 3 and 4 on the 2nd, 5 on the 3rd of the month.
int twoPerDay(int n)
{
    // Integer division pairs the files: n = 3 gives 4 / 2 = 2 and n = 4 gives 5 / 2 = 2, so the
    // second file of each pair falls on the same day as the first.
    return (n + 1) / 2;
}

} // namespace

// Stepping past the last file (next from file 3 of 3) or past the first (previous from file 1)
// shows one warning, loads nothing and leaves the open recording paused with its title.
TEST_F(NavigationTest, FileStepsPastEitherEndKeepTheRecording)
{
    // opened is the file index opened first, previous the step direction, and text the resource id
    // of the one message expected.
    struct Case {
        int opened;
        bool previous;
        int text;
    };
    for (const Case c : {Case{3, false, 5065}, Case{1, true, 5066}}) {
        SCOPED_TRACE(c.text);
        // Each case reads a recorder made inside the loop, so the single box of one case is not
        // counted in the next.
        MessageBoxRecorder local;
        CardFolder card(3);
        TestWindow window;
        window.opening().openData(card.path(c.opened), false);
        // Clearing the loads made by the first open leaves only what the step loads; the check
        // below expects that to be nothing.
        window.loads.clear();
        window.opening().openAdjacentFile(c.previous);

        ASSERT_EQ(local.shown.size(), 1u);
        EXPECT_EQ(local.shown[0].text, resourceText(c.text));
        EXPECT_EQ(local.shown[0].captionId, 5005);
        EXPECT_EQ(local.shown[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(window.loads.isEmpty());
        EXPECT_NE(window.player()->info(), nullptr);
        EXPECT_EQ(window.player()->dataFilePath(), card.path(c.opened));
        EXPECT_EQ(window.player()->state(), VideoPlayer::Paused);
        EXPECT_EQ(window.windowTitle(), titleFor(card.path(c.opened)));
    }
}

TEST_F(NavigationTest, FileStepsOnASingleFileHaveNowhereToGo)
{
    CardFolder card(1);
    const QString single = card.folder() + QStringLiteral("/single.dat");
    ASSERT_TRUE(QFile::copy(card.path(1), single));
    TestWindow window;
    window.opening().openData(single, false);
    window.opening().openAdjacentFile(false);
    window.opening().openAdjacentFile(true);
    // The next step tells 5065 and the previous step 5066, in call order, and neither loads a
    // file, as the single entry in loads shows.
    EXPECT_EQ(texts(boxes), (std::vector<QString>{resourceText(5065), resourceText(5066)}));
    EXPECT_EQ(window.loads, QStringList{single});
    EXPECT_EQ(window.player()->dataFilePath(), single);
}

TEST_F(NavigationTest, NextFileOpensAndPlaysTheNeighbour)
{
    CardFolder card(3);
    TestWindow window;
    window.opening().openData(card.path(1), false);
    // The slider is moved off 0 first so the check after the step shows that the new file resets
    // it.
    window.player()->seek(5);
    ASSERT_EQ(window.clientArea()->transportBar()->positionBar()->value(), 5);
    window.opening().openAdjacentFile(false);
    EXPECT_EQ(window.clientArea()->transportBar()->positionBar()->value(), 0);
    EXPECT_EQ(window.player()->dataFilePath(), card.path(2));
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
    EXPECT_EQ(window.windowTitle(), titleFor(card.path(2)));
    window.opening().openAdjacentFile(true);
    EXPECT_EQ(window.player()->dataFilePath(), card.path(1));
    // The fixture's own recorder saw no box from either step.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NavigationTest, DateStepsOpenTheFirstFileOfTheAdjacentDate)
{
    // Five files at two per day: files 1 and 2 fall on the first day, 3 and 4 on the second, and 5
    // on the third.
    CardFolder card(5, {}, twoPerDay);
    TestWindow window;
    window.opening().openData(card.path(1), false);

    window.opening().openAdjacentDate(false);
    EXPECT_EQ(window.player()->dataFilePath(), card.path(3));
    EXPECT_EQ(window.opening().dataPath(), card.path(3));
    EXPECT_EQ(window.windowTitle(), titleFor(card.path(3)));
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);

    // From file 4, the second file of the second day, the previous date gives file 1, the first
    // file of that day, not file 2, its last.
    window.opening().openData(card.path(4), false);
    window.opening().openAdjacentDate(true);
    EXPECT_EQ(window.player()->dataFilePath(), card.path(1));
    EXPECT_EQ(window.windowTitle(), titleFor(card.path(1)));
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
    EXPECT_TRUE(boxes.shown.empty());
}

// With four files at two per day, file 3 is on the last day and file 1 on the first, so each step
// finds no date; the message is shown once and the recording stays paused.
TEST_F(NavigationTest, NoAdjacentDateIsToldOnceByThePlayer)
{
    for (const auto& [opened, previous, text] : {std::tuple{3, false, 5065}, std::tuple{1, true, 5066}}) {
        SCOPED_TRACE(text);
        MessageBoxRecorder local;
        CardFolder card(4, {}, twoPerDay);
        TestWindow window;
        window.opening().openData(card.path(opened), false);
        window.opening().openAdjacentDate(previous);
        EXPECT_EQ(texts(local), std::vector<QString>{resourceText(text)});
        // Here the box belongs to the video view, while the removed-card message below belongs to
        // the window.
        EXPECT_EQ(local.shown[0].owner, window.clientArea()->videoView());
        EXPECT_EQ(window.player()->dataFilePath(), card.path(opened));
        EXPECT_EQ(window.player()->state(), VideoPlayer::Paused);
        EXPECT_EQ(window.windowTitle(), titleFor(card.path(opened)));
    }
}

// Steps onto files that cannot be read never lose the recording being
// watched: it is open again where it was, paused, and 5510 is told once.
TEST_F(NavigationTest, StepsOntoUnreadableFilesKeepTheRecordingWhereItWas)
{
    // tried lists, in order, the file indexes that loads must hold after the step: each unreadable
    // file tried, then the one that was open.
    struct Case {
        const char* name;
        int files;
        std::set<int> unreadable;
        int opened;
        std::function<void(TestWindow&)> step;
        std::vector<int> tried;
    };
    // In the second case, file 1 is open and the next date holds files 3 and 4, both unreadable,
    // so both are tried and file 1 is opened again, giving 3, 4, 1; file steps likewise pass on
    // over each unreadable file.
    const Case cases[] = {
        // The 1st holds only unreadable files: stepping back from the 2nd fails.
        {"previous date onto unreadable files", 4, {1, 2}, 3, [](TestWindow& w) { w.opening().openAdjacentDate(true); },
         {1, 2, 3}},
        {"next date onto unreadable files", 4, {3, 4}, 1, [](TestWindow& w) { w.opening().openAdjacentDate(false); },
         {3, 4, 1}},
        {"previous file onto an unreadable first file", 3, {1}, 2, [](TestWindow& w) { w.opening().openAdjacentFile(true); },
         {1, 2}},
        {"next file onto unreadable last files", 4, {3, 4}, 2, [](TestWindow& w) { w.opening().openAdjacentFile(false); },
         {3, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder local;
        CardFolder card(c.files, c.unreadable, twoPerDay);
        TestWindow window;
        window.opening().openData(card.path(c.opened), false);
        // The seek gives the reopened recording a frame other than 0 that it must come back to.
        window.player()->seek(4);
        window.loads.clear();
        c.step(window);

        ASSERT_EQ(local.shown.size(), 1u);
        EXPECT_EQ(local.shown[0].text, resourceText(5510));
        EXPECT_EQ(local.shown[0].captionId, 5005);
        EXPECT_EQ(local.shown[0].icon, MessageIcon::Warning);
        QStringList tried;
        for (int n : c.tried)
            tried << card.path(n);
        EXPECT_EQ(window.loads, tried) << "each file tried once, then the one watched again";
        EXPECT_EQ(window.player()->dataFilePath(), card.path(c.opened));
        EXPECT_EQ(window.player()->state(), VideoPlayer::Paused);
        EXPECT_EQ(window.player()->currentFrame(), 4) << "where it was";
        EXPECT_EQ(window.windowTitle(), titleFor(card.path(c.opened)));
        // The loading text is gone once the failed tries end and the old file is open again.
        EXPECT_FALSE(window.clientArea()->videoView()->showsLoadingText());
    }
}

TEST_F(NavigationTest, PlayingOnIntoAnUnreadableLastFileStopsPausedAtTheEnd)
{
    // Without twoPerDay, file 3 is simply the last of three, and it is the unreadable one.
    CardFolder card(3, {3});
    auto device = std::make_unique<FakeWaveOutDevice>();
    device->openSucceeds = false; // the wall clock paces the pictures: the end comes at once
    TestWindow window(std::move(device));
    window.opening().openData(card.path(2), false);
    ASSERT_EQ(window.player()->state(), VideoPlayer::Playing);
    // Playback runs on its own from file 2 into file 3, so events are processed until a box
    // appears, with a limit of 3000.
    ASSERT_TRUE(processUntil([&] { return !boxes.shown.empty(); }, 3000));

    EXPECT_EQ(texts(boxes), std::vector<QString>{resourceText(5510)});
    // File 2 opened, file 3 tried and failed, then file 2 opened again.
    EXPECT_EQ(window.loads, (QStringList{card.path(2), card.path(3), card.path(2)}));
    EXPECT_EQ(window.player()->dataFilePath(), card.path(2));
    EXPECT_EQ(window.player()->state(), VideoPlayer::Paused);
    EXPECT_EQ(window.player()->currentFrame(), window.player()->info()->frameCount() - 1) << "paused at its end";
    EXPECT_EQ(window.windowTitle(), titleFor(card.path(2)));
    // Any second notice that was still queued would show here; the count must stay at one.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.shown.size(), 1u) << "told once";
}

TEST_F(NavigationTest, RemovedCardClosesEverythingWithOneMessage)
{
    CardFolder card(2);
    TestWindow window;
    window.show();
    window.opening().openData(card.path(1), false);
    // The folder is removed while file 1 is open, so further frames cannot be read from it.
    ASSERT_TRUE(QDir(card.folder()).removeRecursively());

    window.player()->seek(5); // asks for another frame
    window.player()->seek(2);
    // The message comes from a queued event, not from inside seek, so events are processed until
    // it appears.
    ASSERT_TRUE(processUntil([&] { return !boxes.shown.empty(); })); // told from an event of its own
    // A step after the removal must not add a second removed-card message.
    window.opening().openAdjacentFile(false);

    EXPECT_EQ(boxes.shown.front().text, resourceText(5078));
    EXPECT_EQ(boxes.shown.front().captionId, 5005);
    EXPECT_EQ(boxes.shown.front().owner, &window);
    EXPECT_EQ(std::count_if(boxes.shown.begin(), boxes.shown.end(),
                            [](const auto& box) { return box.text == resourceText(5078); }),
              1);
    EXPECT_EQ(window.player()->state(), VideoPlayer::Closed);
    // With no recording open, the title is the bare window title.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KVR-M48C"));
}
