// SPDX-License-Identifier: GPL-3.0-or-later
#include "NavigationFixtures.h"

#include "recording/VideoInfo.h"
#include "support/EventLoop.h"
#include "support/WriterlessFifo.h"
#include "text/TextTable.h"
#include "ui/controls/PlayTrackBar.h"
#include "ui/main/ReviewKeys.h"
#include "ui/panels/InfoPanel.h"
#include "ui/panels/TransportBar.h"

#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>

using namespace navigation;

namespace {

// Frame i is dated with integer division i / 28 seconds, so frame 100 reads 12:00:03 and the last
// frame, 299, reads 12:00:10.
constexpr int kFrames = 300;

// Ten and a half seconds at 28 pictures a second: frame i is dated
// 12:00:00 plus i / 28 seconds; events mark frames 50 to 52 (one event) and 150.
void writeLongRecording(const QString& path)
{
    fixture::GridRecording recording;
    recording.pictures = kFrames;
    recording.header = {{2024, 3, 1, 12, 0, 0}, 1000, 1};
    const auto jpeg = encodeJpeg(*Image::create(16, 12), 50);
    recording.jpeg = [jpeg](int) { return jpeg; };
    recording.dateTime = [](int i) { return RecordingFormat::LocalDateTime{2024, 3, 1, 12, 0, i / 28}; };
    recording.marked = {50, 51, 52, 150};
    recording.sound = true;
    recording.soundLevel = RecordingFormat::kSilence;
    recording.save(path);
}

// Each test starts with the long recording open and playing in a shown, active window, so key
// clicks reach it; the name drive.DAT opens it with no catalogue.
class ReviewKeysTest : public NavigationTest {
protected:
    ReviewKeysTest()
    {
        writeLongRecording(path);
        window.show();
        QApplication::setActiveWindow(&window);
        window.opening().openData(path, false);
    }

    VideoPlayer& player() { return *window.player(); }

    // Puts the recording on `frame`, paused, with its picture on screen.
    void pauseAt(int frame)
    {
        // showFrame is asynchronous; processUntil runs events until the frame is on screen, and
        // the ASSERT ends the test if it never arrives.
        player().showFrame(frame);
        ASSERT_TRUE(processUntil([&] { return player().shownFrame() == frame; }));
    }

    QString shownTime() const
    {
        // The time of the current frame's record, or 0 when there is none, in the readout's
        // format.
        const FrameRecord* record = window.player()->info()->frameAt(window.player()->currentFrame());
        return ReadoutTexts::of(record ? record->time : 0).time;
    }

    TempDir dir;
    const QString path = dir.file(QStringLiteral("drive.DAT"));
    TestWindow window;
};

} // namespace

TEST_F(ReviewKeysTest, ArrowsStepOneFrameAndEveryDisplayFollows)
{
    ASSERT_EQ(player().state(), VideoPlayer::Playing);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(player().state(), VideoPlayer::Paused);
    pauseAt(100);
    EXPECT_EQ(shownTime(), QStringLiteral("12:00:03"));

    // 28 presses from 100 reach 128, and 128 / 28 = 4 gives 12:00:04; the position bar follows,
    // and playback stays paused.
    for (int i = 0; i < 28; ++i)
        QTest::keyClick(&window, Qt::Key_Right);
    ASSERT_TRUE(processUntil([&] { return player().shownFrame() == 128; }));
    EXPECT_EQ(player().currentFrame(), 128);
    EXPECT_EQ(shownTime(), QStringLiteral("12:00:04")) << "one second later";
    EXPECT_EQ(window.clientArea()->transportBar()->positionBar()->value(), 128);
    EXPECT_EQ(player().state(), VideoPlayer::Paused);

    // Back frame by frame: each press shows the picture before.
    for (int frame = 127; frame >= 120; --frame) {
        QTest::keyClick(&window, Qt::Key_Left);
        ASSERT_TRUE(processUntil([&] { return player().shownFrame() == frame; })) << frame;
        EXPECT_EQ(window.clientArea()->transportBar()->positionBar()->value(), frame);
    }

    // Space toggles: from paused it plays on from the shown frame.
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(player().state(), VideoPlayer::Playing) << "plays on from the frame shown";
}

TEST_F(ReviewKeysTest, JumpsLandOnTheirFrame)
{
    // Stands for frameCount()-1, which is resolved once the recording is known.
    constexpr int kLast = -1; // the recording's last slot
    struct Case {
        int from;
        QKeyCombination key;
        int expected;
    };
    // Shift+arrow moves 140 frames (100 to 240). From 100 back it would be -40, so it clamps to 0,
    // and from 250 forward, 390 passes the end and clamps to the last frame. E goes to the start
    // of the next marked run (50-52 is one run, so 51 goes to 150); Shift+E goes to the start of
    // the run before, or of the run containing the frame (52 to 50). With none in that direction
    // the frame stays.
    const Case cases[] = {
        {100, Qt::SHIFT | Qt::Key_Right, 240},
        {100, Qt::SHIFT | Qt::Key_Left, 0}, // clamped to the first frame
        {250, Qt::SHIFT | Qt::Key_Right, kLast},
        {100, QKeyCombination(Qt::Key_Home), 0},
        {100, QKeyCombination(Qt::Key_End), kLast},
        {0, QKeyCombination(Qt::Key_E), 50},
        {51, QKeyCombination(Qt::Key_E), 150}, // a marked run is one event
        {150, QKeyCombination(Qt::Key_E), 150}, // none after the last: stays
        {200, Qt::SHIFT | Qt::Key_E, 150},
        {150, Qt::SHIFT | Qt::Key_E, 50},
        {52, Qt::SHIFT | Qt::Key_E, 50},
        {50, Qt::SHIFT | Qt::Key_E, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << QKeySequence(c.key).toString().toStdString());
        pauseAt(c.from);
        QTest::keyClick(&window, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(player().currentFrame(), c.expected == kLast ? player().info()->frameCount() - 1 : c.expected);
        EXPECT_EQ(player().state(), VideoPlayer::Paused);
    }
}

TEST_F(ReviewKeysTest, BracketsAndBackspaceChangeTheSpeedAndTheMenuFollows)
{
    ASSERT_EQ(player().state(), VideoPlayer::Playing);
    // Returns the first checked checkable action, taken here to be the selected speed item.
    const auto checkedSpeedItem = [&] {
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->isCheckable() && action->isChecked())
                return action->text();
        }
        return QString();
    };
    EXPECT_EQ(checkedSpeedItem(), resourceText(TextId::SpeedNormalMenu));

    // ] steps up through 1.5, 2 and 4 and stays at 4; Backspace returns to 1; [ steps down through
    // 0.5 and 0.25 and stays there. Each press keeps playing.
    const std::pair<Qt::Key, double> presses[] = {
        {Qt::Key_BracketRight, 1.5}, {Qt::Key_BracketRight, 2.0}, {Qt::Key_BracketRight, 4.0},
        {Qt::Key_BracketRight, 4.0}, {Qt::Key_Backspace, 1.0},    {Qt::Key_BracketLeft, 0.5},
        {Qt::Key_BracketLeft, 0.25}, {Qt::Key_BracketLeft, 0.25},
    };
    for (const auto& [key, factor] : presses) {
        QTest::keyClick(&window, key);
        EXPECT_EQ(player().speed().factor(), factor);
        EXPECT_EQ(player().state(), VideoPlayer::Playing) << "a new speed plays on";
    }
    EXPECT_EQ(checkedSpeedItem(), resourceText(TextId::SpeedQuarterMenu));

    // Counting from 0.25x at FirstSpeedCommand, the fifth item (offset 4) is 2x.
    window.runCommand(MainWindow::FirstSpeedCommand + 4);
    EXPECT_EQ(player().speed().factor(), 2.0);
    EXPECT_EQ(player().state(), VideoPlayer::Playing) << "the menu's speed plays on too";
    EXPECT_EQ(checkedSpeedItem(), resourceText(TextId::SpeedDoubleMenu));

    // Frame steps and event jumps at 2x, which stays.
    pauseAt(100);
    QTest::keyClick(&window, Qt::Key_Right);
    ASSERT_TRUE(processUntil([&] { return player().shownFrame() == 101; }));
    QTest::keyClick(&window, Qt::Key_E);
    ASSERT_TRUE(processUntil([&] { return player().shownFrame() == 150; }));
    EXPECT_EQ(player().speed().factor(), 2.0);
}

TEST_F(ReviewKeysTest, NoKeyActsWhileBusyOrUnderADialog)
{
    pauseAt(100);
    // While busy, both a frame step and play/pause are ignored, so the frame and the paused state
    // stay as they were.
    window.setBusy(true);
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Space);
    window.setBusy(false);
    EXPECT_EQ(player().currentFrame(), 100);
    EXPECT_EQ(player().state(), VideoPlayer::Paused);

    // Under a modal dialog, keys sent to the dialog or to the window do not move the frame.
    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::keyClick(&dialog, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_End);
    EXPECT_EQ(player().currentFrame(), 100);
    dialog.hide();

    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_EQ(player().currentFrame(), 101) << "the keys are back with the dialog gone";
}

TEST_F(NavigationTest, PageKeysStepBetweenFiles)
{
    CardFolder card(2);
    TestWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    window.opening().openData(card.path(1), false);
    // PageDown opens the next catalogue file and PageUp the previous one, without any message.
    QTest::keyClick(&window, Qt::Key_PageDown);
    EXPECT_EQ(window.player()->dataFilePath(), card.path(2));
    QTest::keyClick(&window, Qt::Key_PageUp);
    EXPECT_EQ(window.player()->dataFilePath(), card.path(1));
    EXPECT_TRUE(boxes.shown.empty());
}

namespace {

// The caller takes ownership of the returned mime data; each path becomes a local-file URL.
QMimeData* filesDragged(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

// Sends a drag of `paths` over the window, and the drop when it was taken.
bool drop(QWidget& window, const QStringList& paths)
{
    // No drop is sent unless the drag-enter was accepted, so a refusal shows up as false from the
    // enter event alone.
    std::unique_ptr<QMimeData> data(filesDragged(paths));
    const QPointF at(200, 200);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &dropped);
    return dropped.isAccepted();
}

} // namespace

TEST_F(NavigationTest, ADroppedDataFileOpensAsIfChosen)
{
    CardFolder card(3);
    TestWindow window;
    const QString other = card.folder() + QStringLiteral("/notes.txt");
    // A non-data file, two files at once and any drop while busy are all refused, and no load is
    // started.
    EXPECT_FALSE(drop(window, {other}));
    EXPECT_FALSE(drop(window, {card.path(1), card.path(2)})) << "one file at a time";
    window.setBusy(true);
    EXPECT_FALSE(drop(window, {card.path(2)})) << "refused while a file loads";
    window.setBusy(false);
    EXPECT_TRUE(window.loads.isEmpty());

    ASSERT_TRUE(drop(window, {card.path(2)}));
    // The accepted drop opens only after the drop event has returned, so events are run until the
    // first load has been recorded.
    ASSERT_TRUE(processUntil([&] { return !window.loads.isEmpty(); }));
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
    EXPECT_EQ(window.player()->entryCount(), 3) << "with its folder";
    EXPECT_EQ(window.opening().dataPath(), card.path(2));
}

// Something that is no file to read, dropped or given while a recording is
// watched: the user is told, and the recording stays as it was (playing or
// paused, on its frame) without being closed or read again.
TEST_F(NavigationTest, ABadDropOrGivenFileLeavesTheRecordingWatched)
{
    CardFolder card(3);
    // Three targets that cannot be read: a folder named like a data file, a FIFO with no writer,
    // and a recorder-named file deleted before it is used.
    const QString folder = card.folder() + QStringLiteral("/x.DAT");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifoPath = card.folder() + QStringLiteral("/pipe.dat");
    const WriterlessFifo fifo(fifoPath);
    ASSERT_TRUE(fifo.created());
    const QString vanished = card.folder() + QStringLiteral("/0004_004.DAT");
    CardFolder::writeRecording(vanished, {2024, 3, 1, 12, 0, 9});
    ASSERT_TRUE(QFile::remove(vanished)); // dragged while it was there, gone at the drop

    struct Way {
        const char* name;
        std::function<void(TestWindow&, const QString&)> open;
    };
    const Way ways[] = {
        {"dropped", [](TestWindow& w, const QString& path) {
             ASSERT_TRUE(drop(w, {path}));
             QCoreApplication::processEvents(); // the drop opens once it has returned
         }},
        {"given", [](TestWindow& w, const QString& path) { w.openFile(path); }},
    };
    // Each target is tried by drop and by openFile, with the recording both playing and paused on
    // frame 3.
    for (const Way& way : ways) {
        for (const QString& bad : {folder, fifoPath, vanished}) {
            for (const bool playing : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1 %2, %3").arg(way.name, bad, playing ? "playing" : "paused").toStdString());
                MessageBoxRecorder local;
                TestWindow window;
                window.opening().openData(card.path(2), false);
                VideoPlayer& player = *window.player();
                ASSERT_NE(player.info(), nullptr);
                if (playing)
                    player.playFrom(3);
                else
                    player.showFrame(3);
                const VideoPlayer::State state = player.state();
                const int frame = player.currentFrame();
                ASSERT_EQ(frame, 3);

                way.open(window, bad);
                // One CannotReadData box, owned by the window, and nothing else changes: state,
                // frame, file, three-entry catalogue, title, data path, and no further load.
                EXPECT_EQ(texts(local), std::vector<QString>{resourceText(TextId::CannotReadData)});
                ASSERT_EQ(local.shown.size(), 1u);
                EXPECT_EQ(local.shown[0].owner, &window);
                EXPECT_EQ(player.state(), state);
                EXPECT_EQ(player.currentFrame(), frame);
                EXPECT_EQ(player.dataFilePath(), card.path(2));
                EXPECT_EQ(player.entryCount(), 3) << "the folder stays the catalogue";
                EXPECT_EQ(window.windowTitle(), titleFor(card.path(2)));
                EXPECT_EQ(window.opening().dataPath(), card.path(2));
                EXPECT_EQ(window.loads, QStringList{card.path(2)}) << "neither closed nor read again";
            }
        }
    }
    // No reader of the FIFO was let go by a writer, so no check opened it and waited.
    EXPECT_FALSE(fifo.releasedAReader()) << "the check waited for a writer";
}

TEST_F(NavigationTest, AGivenFileThatCannotBeReadLeavesTheViewerEmpty)
{
    TempDir dir;
    // Neither file exists in the empty folder; whether the name is recorder-shaped or not, the
    // viewer stays closed with one CannotReadData message and the plain title.
    for (const QString& path : {dir.file(QStringLiteral("0001_001.DAT")), dir.file(QStringLiteral("nothing.dat"))}) {
        MessageBoxRecorder local;
        TestWindow window;
        window.openFile(path);
        EXPECT_EQ(window.player()->state(), VideoPlayer::Closed);
        EXPECT_EQ(texts(local), std::vector<QString>{resourceText(TextId::CannotReadData)});
        EXPECT_EQ(window.windowTitle(), QStringLiteral("KVR-M48C"));
    }
}
