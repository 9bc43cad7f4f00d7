// SPDX-License-Identifier: GPL-3.0-or-later
#include "NavigationFixtures.h"

#include "errors/Exception.h"
#include "ui/main/DataFileChooser.h"
#include "ui/video/VideoView.h"

#include <QPointer>
#include <functional>

using namespace navigation;

namespace {

// The exact text of the warning given when no file could be read.
const QString kCannotRead = QString::fromUtf16(u"該当データを読み込めません。");

} // namespace

TEST_F(NavigationTest, RecorderNamedFileOpensWithItsFolderAndPlays)
{
    CardFolder card(3);
    // The recorder's form in any letter case.
    const QString lower = card.folder() + QStringLiteral("/0004_004.dat");
    CardFolder::writeRecording(lower, {2024, 3, 2, 9, 0, 0});
    for (const QString& path : {card.path(2), lower}) {
        SCOPED_TRACE(path.toStdString());
        TestWindow window;
        window.opening().openData(path, false);
        VideoPlayer& player = *window.player();
        EXPECT_EQ(player.state(), VideoPlayer::Playing);
        EXPECT_EQ(player.entryCount(), 4);
        EXPECT_EQ(player.dataFilePath(), path);
        EXPECT_EQ(player.entryPath(player.entryIndex()), path);
        EXPECT_EQ(window.opening().dataPath(), path);
        EXPECT_EQ(window.windowTitle(), titleFor(path));
        EXPECT_EQ(window.loads, QStringList{path});
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// drive.dat does not have the recorder's name form, so it opens with no catalogue (entryCount 0),
// even though two recorder-named files share its folder.
TEST_F(NavigationTest, AnyOtherNameOpensAlone)
{
    CardFolder card(2);
    const QString path = card.folder() + QStringLiteral("/drive.dat");
    CardFolder::writeRecording(path, {2024, 3, 1, 8, 0, 0});
    TestWindow window;
    window.opening().openData(path, false);
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
    EXPECT_EQ(window.player()->entryCount(), 0);
    EXPECT_EQ(window.windowTitle(), titleFor(path));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NavigationTest, LargeFolderAsksFromItsThousandAndFirstFile)
{
    // The file names use n % 1000, so with 1001 files the last one is 1001_001.DAT; only the count
    // crosses the limit.
    for (const int files : {1000, 1001}) {
        SCOPED_TRACE(files);
        MessageBoxRecorder local;
        local.answers = {MessageAnswer::Cancel};
        TempDir dir;
        // The scan reads only the first 8 bytes of each file.
        const RecordingWriter header({});
        const QByteArray head(reinterpret_cast<const char*>(header.bytes().data()), 8);
        for (int n = 1; n <= files; ++n) {
            QFile file(dir.file(QString::asprintf("%04d_%03d.DAT", n, n % 1000)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(head);
        }
        const QString chosen = dir.file(QStringLiteral("0001_001.DAT"));
        CardFolder::writeRecording(chosen, {2009, 5, 2, 10, 0, 0});

        TestWindow window;
        window.opening().openData(chosen, false);
        // At exactly 1000 files nothing is asked and the file plays; the queued Cancel is never
        // used.
        if (files == 1000) {
            EXPECT_TRUE(local.shown.empty());
            EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
            continue;
        }
        // At 1001 the single question (text 5519, warning, OK/Cancel) is answered Cancel, and
        // nothing is loaded or titled.
        ASSERT_EQ(local.shown.size(), 1u);
        EXPECT_EQ(local.shown[0].text, resourceText(5519));
        EXPECT_EQ(local.shown[0].captionId, 5005);
        EXPECT_EQ(local.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(local.shown[0].buttons, MessageButtons::OkCancel);
        EXPECT_EQ(window.player()->state(), VideoPlayer::Closed);
        EXPECT_TRUE(window.loads.isEmpty()) << "nothing is opened after Cancel";
        EXPECT_EQ(window.windowTitle(), QStringLiteral("KVR-M48C"));
    }
}

// A folder of 1001 files: the 1000 the scan only dates, then two readable
// files dated after them (the last two entries).
class LargeFolder {
public:
    // Files 3 to 1001 hold only the 8 header bytes, and files 1 and 2 are full recordings a minute
    // apart, for 1001 entries in all.
    LargeFolder()
    {
        const RecordingWriter header({});
        const QByteArray head(reinterpret_cast<const char*>(header.bytes().data()), 8);
        for (int n = 3; n <= 1001; ++n) {
            QFile file(dir_.file(QString::asprintf("%04d_%03d.DAT", n, n % 1000)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(head);
        }
        CardFolder::writeRecording(path(1), {2009, 5, 2, 10, 0, 0});
        CardFolder::writeRecording(path(2), {2009, 5, 2, 10, 1, 0});
    }
    // Only files 1 and 2 are reached through this path builder.
    QString path(int n) const { return dir_.file(QString::asprintf("%04d_%03d.DAT", n, n)); }

private:
    TempDir dir_;
};

// OK is given once; stepping to the next file, back, and choosing a file of the same folder again
// all reuse the answer, so exactly one box is shown.
TEST_F(NavigationTest, LargeFolderIsAskedAboutOncePerRun)
{
    LargeFolder folder;
    boxes.answers = {MessageAnswer::Ok};
    TestWindow window;
    window.opening().openData(folder.path(1), false);
    ASSERT_EQ(texts(boxes), std::vector<QString>{resourceText(5519)});
    ASSERT_EQ(window.player()->entryCount(), 1001);

    window.opening().openAdjacentFile(false);
    EXPECT_EQ(window.player()->dataFilePath(), folder.path(2));
    window.opening().openAdjacentFile(true);
    EXPECT_EQ(window.player()->dataFilePath(), folder.path(1));
    window.opening().openData(folder.path(2), false); // the same folder chosen again
    EXPECT_EQ(window.player()->dataFilePath(), folder.path(2));
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
    EXPECT_EQ(boxes.shown.size(), 1u) << "asked once, not at every step";
}

// A Cancel here also ends what was playing: the player closes, the loading text is cleared and the
// title drops the old file name, while `loads` still lists only the first card file.
TEST_F(NavigationTest, CancellingTheLargeFolderQuestionLeavesTheDisplaysAsAFailedOpen)
{
    LargeFolder folder;
    CardFolder card(1);
    boxes.answers = {MessageAnswer::Cancel};
    TestWindow window;
    window.show();
    window.opening().openData(card.path(1), false);
    ASSERT_EQ(window.player()->state(), VideoPlayer::Playing);

    window.opening().openData(folder.path(1), false);
    EXPECT_EQ(texts(boxes), std::vector<QString>{resourceText(5519)});
    EXPECT_EQ(window.player()->state(), VideoPlayer::Closed);
    EXPECT_FALSE(window.clientArea()->videoView()->showsLoadingText()) << "no loading text left on screen";
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KVR-M48C")) << "the title no longer names the closed file";
    EXPECT_EQ(window.loads, QStringList{card.path(1)});
}

// Unreadable files are passed over in the direction of travel, each tried
// once, without a word to the user.
TEST_F(NavigationTest, UnreadableFilesAreSkippedInTheDirectionOfTravel)
{
    // `tried` lists, in order, the files a load was started for, so it shows both which files were
    // skipped and where the search stopped.
    struct Case {
        const char* name;
        std::set<int> unreadable;
        int opened;   // the file chosen
        bool stepBack; // then the previous file
        std::vector<int> tried;
    };
    // Forward: 3 and 4 fail on load, and 5 plays (loads 3, 4, 5). Backward: 6 plays, a step back
    // fails on 5 and 4 and lands on 3 (loads 6, 5, 4, 3).
    const Case cases[] = {
        {"forward from 3 over 3 and 4", {3, 4}, 3, false, {3, 4, 5}},
        {"backward from 6 over 5 and 4", {4, 5}, 6, true, {6, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder local;
        CardFolder card(7, c.unreadable);
        TestWindow window;
        window.opening().openData(card.path(c.opened), false);
        if (c.stepBack)
            window.opening().openAdjacentFile(true);

        QStringList tried;
        for (int n : c.tried)
            tried << card.path(n);
        EXPECT_EQ(window.loads, tried);
        const int last = c.tried.back();
        EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
        EXPECT_EQ(window.player()->dataFilePath(), card.path(last));
        // File n is entry n-1, since the catalogue is in file order and counted from 0.
        EXPECT_EQ(window.player()->entryIndex(), last - 1);
        EXPECT_EQ(window.windowTitle(), titleFor(card.path(last)));
        EXPECT_TRUE(local.shown.empty());
    }
}

// All three files are unreadable. From file 2 the search runs to the end in the direction asked (2
// then 3, or 2 then 1); a single.dat copy or a missing file is tried alone. Each ends with exactly
// one warning, the player closed and the start logo gone.
TEST_F(NavigationTest, NothingReadableShowsCannotReadOnce)
{
    struct Case {
        const char* name;
        std::function<QString(const CardFolder&)> chosen;
        bool previous;
        QStringList tried; // names
    };
    const Case cases[] = {
        {"forward to the last file", [](const CardFolder& c) { return c.path(2); }, false,
         {CardFolder::name(2), CardFolder::name(3)}},
        {"backward to the first file", [](const CardFolder& c) { return c.path(2); }, true,
         {CardFolder::name(2), CardFolder::name(1)}},
        {"a single file", [](const CardFolder& c) {
             QFile::copy(c.path(3), c.folder() + QStringLiteral("/single.dat"));
             return c.folder() + QStringLiteral("/single.dat");
         }, false, {QStringLiteral("single.dat")}},
        {"a file that is not there", [](const CardFolder& c) { return c.folder() + QStringLiteral("/gone.dat"); },
         false, {QStringLiteral("gone.dat")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder local;
        CardFolder card(3, {1, 2, 3});
        TestWindow window;
        window.show();
        window.clientArea()->showStartLogo();
        window.opening().openData(c.chosen(card), c.previous);

        ASSERT_EQ(local.shown.size(), 1u);
        EXPECT_EQ(local.shown[0].text, kCannotRead);
        EXPECT_EQ(local.shown[0].captionId, 5005);
        EXPECT_EQ(local.shown[0].icon, MessageIcon::Warning);
        QStringList tried;
        for (const QString& name : c.tried)
            tried << card.folder() + '/' + name;
        EXPECT_EQ(window.loads, tried);
        EXPECT_EQ(window.player()->state(), VideoPlayer::Closed);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("KVR-M48C"));
        EXPECT_EQ(window.clientArea()->startLogo(), nullptr) << "a failed open removes the start logo too";
    }
}

// The 3-byte file is shorter than the 8 bytes the scan reads, so opening any file of the folder
// fails before a single load is started.
TEST_F(NavigationTest, FolderScanFailureShowsCannotRead)
{
    CardFolder card(2);
    QFile truncated(card.folder() + QStringLiteral("/0009_009.DAT"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write("abc"); // too short for the scan
    truncated.close();
    TestWindow window;
    window.opening().openData(card.path(1), false);
    EXPECT_EQ(texts(boxes), std::vector<QString>{kCannotRead});
    EXPECT_TRUE(window.loads.isEmpty());
    EXPECT_EQ(window.player()->state(), VideoPlayer::Closed);
}

TEST_F(NavigationTest, FirstOpenRemovesTheStartLogo)
{
    CardFolder card(1);
    TestWindow window;
    window.show();
    window.clientArea()->showStartLogo();
    ASSERT_NE(window.clientArea()->startLogo(), nullptr);
    window.opening().openData(card.path(1), false);
    EXPECT_EQ(window.clientArea()->startLogo(), nullptr);
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
}

TEST_F(NavigationTest, OpenCommandStartsInTheDataPathAndOpensTheChoice)
{
    CardFolder card(2);
    QStringList startFolders;
    // An empty optional stands for the chooser being cancelled; the replacement records the folder
    // it was asked to start in.
    std::optional<QString> answer;
    const DataFileChooserPresenter previous =
        setDataFileChooserPresenter([&](QWidget*, const QString& folder) {
            startFolders << folder;
            return answer;
        });
    TestWindow window;
    const QString programFolder = window.opening().dataPath();

    // A cancelled first choice leaves the player closed and the data path at the program folder.
    window.runCommand(MainWindow::OpenCommand); // cancelled
    EXPECT_EQ(window.player()->state(), VideoPlayer::Closed);
    EXPECT_EQ(window.opening().dataPath(), programFolder);

    answer = card.path(2);
    window.runCommand(MainWindow::OpenCommand);
    EXPECT_EQ(window.player()->state(), VideoPlayer::Playing);
    EXPECT_EQ(window.windowTitle(), titleFor(card.path(2)));

    answer.reset();
    window.runCommand(MainWindow::OpenCommand);
    EXPECT_EQ(window.player()->state(), VideoPlayer::Paused) << "the command pauses playback";
    // The chooser starts at the data path: the program folder twice, then the opened file once it
    // has been opened.
    EXPECT_EQ(startFolders, QStringList({programFolder, programFolder, card.path(2)}));
    EXPECT_TRUE(boxes.shown.empty());
    setDataFileChooserPresenter(previous);
}

TEST_F(NavigationTest, ExitWithARecordingOpenAsks)
{
    CardFolder card(1);
    auto* window = new TestWindow;
    QPointer<TestWindow> alive(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->opening().openData(card.path(1), false);

    // Cancelling the exit question keeps the window (it survives the deferred deletes), shows text
    // 5059 with caption 5013 and leaves playback paused.
    boxes.answers = {MessageAnswer::Cancel};
    window->runCommand(MainWindow::ExitCommand);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, resourceText(5059));
    EXPECT_EQ(boxes.shown[0].captionId, 5013);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(window->player()->state(), VideoPlayer::Paused);

    // The second question has no queued answer, and the window is then deleted.
    window->runCommand(MainWindow::ExitCommand); // OK this time
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// What start-up's fatal-error guard stops before its message: playback and
// the start logo's timer.
TEST_F(NavigationTest, EmergencyStopPausesPlaybackAndStopsTheStartLogo)
{
    ManualTimers timers;
    CardFolder card(1);
    TestWindow window;
    window.clientArea()->showStartLogo();
    Animation* logo = window.clientArea()->startLogo();
    // With nothing open, emergencyStop stops the start logo's timer; with a recording playing, it
    // pauses playback.
    ASSERT_TRUE(timers.isActive(*logo, 0));
    window.emergencyStop();
    EXPECT_FALSE(timers.isActive(*logo, 0));

    window.opening().openData(card.path(1), false);
    ASSERT_EQ(window.player()->state(), VideoPlayer::Playing);
    window.emergencyStop();
    EXPECT_EQ(window.player()->state(), VideoPlayer::Paused);
}
