// SPDX-License-Identifier: GPL-3.0-or-later
// The event list window over a card folder written with a known plan of
// events: every event listed in time order with what the columns say, the
// file that cannot be read listed with its reason, a row activated asking
// for its recording at the event's first frame, and a search that stops
// when told, when the window closes and when it goes; then through the main
// window: the command, and the recording opened where the event begins.

#include "imaging/ImageCodecs.h"
#include "playback/FakeWaveOutDevice.h"
#include "recording/RecordingFormat.h"
#include "support/EventLoop.h"
#include "support/PlannedEvents.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/UiRecorders.h"
#include "text/TextTable.h"
#include "ui/events/EventListWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordingOpening.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <thread>

namespace {

using fixture::PlannedFile;

void writePlanned(const QString& path, const PlannedFile& file)
{
    fixture::GridRecording grid = fixture::plannedRecording(file);
    const auto jpeg = encodeJpeg(*Image::create(16, 12), 50);
    grid.jpeg = [jpeg](int) { return jpeg; };
    // Sound keeps the clock: the fake device never plays it, so a recording
    // opened stays on the frame it starts from.
    grid.sound = true;
    grid.soundLevel = RecordingFormat::kSilence;
    grid.save(path);
}

QString peakText(std::int16_t raw)
{
    return QString::number(std::abs(raw) * RecordingFormat::kGPerUnit, 'f', 2);
}

// A card folder of three readable recordings, the middle one dated first,
// and one file too short to be a recording.
class PlannedCard {
public:
    PlannedCard()
    {
        const PlannedFile files[] = {
            {"0001_001.DAT", {2026, 11, 20, 8, 15, 0}, {{10, 3000}, {11, 7500}, {12, 5000}, {40, 6000}}},
            {"0001_002.DAT", {2026, 11, 19, 22, 0, 0}, {{56, -8000}, {57, 2000}}},
            {"0001_003.DAT", {2026, 11, 20, 8, 15, 3}, {{70, 3500}}},
        };
        for (const PlannedFile& file : files)
            writePlanned(path(file.name), file);
        QFile truncated(path("0002_001.DAT"));
        EXPECT_TRUE(truncated.open(QIODevice::WriteOnly));
        truncated.write(QByteArray(20, '\0'));
    }

    QString path(const char* name) const { return dir_.file(QString::fromLatin1(name)); }
    const QString& folder() const { return dir_.path(); }

    struct Row {
        const char* time;
        const char* file;
        int firstFrame;
        int frames;
        std::int16_t peakRaw;
        int speed;
    };
    // The planned events as listed, in time order.
    static constexpr Row kRows[] = {
        {"2026/11/19 22:00:02", "0001_002.DAT", 56, 2, -8000, 86},
        {"2026/11/20 08:15:00", "0001_001.DAT", 10, 3, 7500, 40},
        {"2026/11/20 08:15:01", "0001_001.DAT", 40, 1, 6000, 70},
        {"2026/11/20 08:15:05", "0001_003.DAT", 70, 1, 3500, 100},
    };
    static constexpr int kRowCount = static_cast<int>(std::size(kRows)) + 1; // and the unreadable file

private:
    TempDir dir_;
};

QStringList rowTexts(const QTreeWidgetItem& row)
{
    QStringList texts;
    for (int column = 0; column < EventListWindow::ColumnCount; ++column)
        texts << row.text(column);
    return texts;
}

struct OpenRequest {
    QString path;
    int frame;
    bool operator==(const OpenRequest&) const = default;
};

class EventListWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }

    EventListWindow::OpenAt recordOpens()
    {
        return [this](const QString& path, int frame) { opens.push_back({path, frame}); };
    }

    static bool searchEnds(const EventListWindow& window)
    {
        return processUntil([&] { return !window.isSearching(); });
    }

    PlannedCard card;
    std::vector<OpenRequest> opens;
};

TEST_F(EventListWindowTest, ListsEveryEventInTimeOrderThenTheUnreadableFileWithItsReason)
{
    EventListWindow window(nullptr, recordOpens());
    window.showFolder(card.folder());
    EXPECT_TRUE(window.isSearching());
    EXPECT_TRUE(window.stopButton()->isEnabled());
    ASSERT_TRUE(searchEnds(window));

    QTreeWidget& list = *window.list();
    ASSERT_EQ(list.topLevelItemCount(), PlannedCard::kRowCount);
    for (int i = 0; i < PlannedCard::kRowCount - 1; ++i) {
        const PlannedCard::Row& want = PlannedCard::kRows[i];
        EXPECT_EQ(rowTexts(*list.topLevelItem(i)),
                  (QStringList{QString::fromLatin1(want.time), QString::fromLatin1(want.file),
                               QString::number(want.frames), peakText(want.peakRaw), QString::number(want.speed),
                               QString()}))
            << "row " << i;
    }
    const QTreeWidgetItem& unreadable = *list.topLevelItem(PlannedCard::kRowCount - 1);
    EXPECT_EQ(unreadable.text(EventListWindow::FileColumn), QStringLiteral("0002_001.DAT"));
    EXPECT_TRUE(unreadable.text(EventListWindow::TimeColumn).isEmpty());
    EXPECT_FALSE(unreadable.text(EventListWindow::NoteColumn).isEmpty());

    EXPECT_EQ(window.status()->text(), resourceText(TextId::EventSearchDone).arg(4).arg(1));
    EXPECT_FALSE(window.stopButton()->isEnabled());
    EXPECT_FALSE(window.progressBar()->isVisible());
    EXPECT_EQ(window.windowTitle(), resourceText(TextId::EventListTitle));
}

TEST_F(EventListWindowTest, EnterOrADoubleClickAsksForTheRecordingAtTheEventsFirstFrame)
{
    EventListWindow window(nullptr, recordOpens());
    window.showFolder(card.folder());
    ASSERT_TRUE(searchEnds(window));
    QTreeWidget& list = *window.list();
    list.setFocus();

    list.setCurrentItem(list.topLevelItem(0));
    QTest::keyClick(&list, Qt::Key_Return);
    const QTreeWidgetItem* third = list.topLevelItem(3);
    const QPoint thirdAt = list.visualItemRect(third).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, thirdAt); // the press a double-click starts with
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, thirdAt);
    EXPECT_EQ(opens, (std::vector<OpenRequest>{{card.path("0001_002.DAT"), 56}, {card.path("0001_003.DAT"), 70}}));

    // The unreadable file has nothing to open.
    opens.clear();
    list.setCurrentItem(list.topLevelItem(PlannedCard::kRowCount - 1));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(opens.empty());
}

// A search that reads the folder as the program does, but after the first
// file waits until it is told to stop (or a test's patience ends).
FolderEventSearch heldAfterFirstFile(std::atomic<bool>& held)
{
    return [&held](const QString& folder, const std::atomic<bool>& cancel, const FolderSearchProgress& progress) {
        return listFolderEvents(folder, cancel, [&](int done, int total) {
            progress(done, total);
            held = true;
            for (int waited = 0; !cancel && waited < 10000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    };
}

TEST_F(EventListWindowTest, StopEndsTheSearchWithTheEventsFoundSoFar)
{
    std::atomic<bool> held{false};
    EventListWindow window(nullptr, recordOpens(), heldAfterFirstFile(held));
    window.showFolder(card.folder());
    ASSERT_TRUE(processUntil([&] { return window.status()->text() == resourceText(TextId::EventSearchProgress).arg(1).arg(4); }));
    EXPECT_EQ(window.progressBar()->value(), 1);
    EXPECT_EQ(window.progressBar()->maximum(), 4);
    EXPECT_TRUE(window.isSearching());

    QTest::mouseClick(window.stopButton(), Qt::LeftButton);
    ASSERT_TRUE(searchEnds(window));
    EXPECT_EQ(window.status()->text(), resourceText(TextId::EventSearchCancelled).arg(1).arg(4));
    ASSERT_EQ(window.list()->topLevelItemCount(), 2) << "the events of 0001_001.DAT";
    EXPECT_EQ(window.list()->topLevelItem(0)->text(EventListWindow::FileColumn), QStringLiteral("0001_001.DAT"));
    EXPECT_FALSE(window.stopButton()->isEnabled());
}

TEST_F(EventListWindowTest, ClosingOrDestroyingTheWindowStopsTheSearch)
{
    std::atomic<bool> held{false};
    auto window = std::make_unique<EventListWindow>(nullptr, recordOpens(), heldAfterFirstFile(held));
    window->showFolder(card.folder());
    ASSERT_TRUE(processUntil([&] { return held.load(); }));
    window->close();
    ASSERT_TRUE(searchEnds(*window));
    EXPECT_EQ(window->status()->text(), resourceText(TextId::EventSearchCancelled).arg(1).arg(4));

    // Shown again, it searches anew; going while held, it waits for the
    // search's thread, which stops at once.
    held = false;
    window->showFolder(card.folder());
    ASSERT_TRUE(processUntil([&] { return held.load(); }));
    const auto before = std::chrono::steady_clock::now();
    window.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    QCoreApplication::sendPostedEvents(); // nothing is left for the window that went
}

TEST_F(EventListWindowTest, AFolderThatCannotBeListedSaysWhy)
{
    EventListWindow window(nullptr, recordOpens());
    window.showFolder(card.folder() + QStringLiteral("/gone"));
    ASSERT_TRUE(searchEnds(window));
    EXPECT_EQ(window.list()->topLevelItemCount(), 0);
    EXPECT_FALSE(window.status()->text().isEmpty());
}

// The main window with the player on a fake sound device; it counts the
// files it loads.
class CountingWindow : public MainWindow {
public:
    CountingWindow() : MainWindow(std::make_unique<FakeWaveOutDevice>()) {}
    void setLoading(bool loading) override
    {
        loads += loading ? 1 : 0;
        MainWindow::setLoading(loading);
    }
    int loads = 0;
};

class EventListCommandTest : public EventListWindowTest {
protected:
    EventListCommandTest()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    void pressCtrlL() { QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier); }

    EventListWindow& listShown()
    {
        pressCtrlL();
        EventListWindow* list = window.eventList();
        EXPECT_TRUE(list && list->isVisible());
        EXPECT_TRUE(list && searchEnds(*list));
        return *list;
    }

    void activateRow(EventListWindow& list, int row)
    {
        list.list()->setFocus();
        list.list()->setCurrentItem(list.list()->topLevelItem(row));
        QTest::keyClick(list.list(), Qt::Key_Return);
    }

    MessageBoxRecorder boxes;
    CountingWindow window;
    VideoPlayer& player = *window.player();
};

TEST_F(EventListCommandTest, TheViewMenuHoldsTheCommandWhichNeedsAnOpenRecording)
{
    QAction* view = window.menuBar()->actions().at(1);
    EXPECT_EQ(view->text(), resourceText(TextId::ViewMenu));
    ASSERT_FALSE(view->menu()->actions().isEmpty()); // the playback speeds follow it
    EXPECT_EQ(view->menu()->actions().front()->text(), resourceText(TextId::EventListMenu));
    EXPECT_EQ(view->menu()->actions().front()->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));

    pressCtrlL();
    EXPECT_EQ(window.eventList(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].text, resourceText(TextId::EventListNeedsRecording));
}

TEST_F(EventListCommandTest, ARowOpensItsRecordingWhereTheEventBeginsWhilePlaybackGoesOn)
{
    window.opening().openData(card.path("0001_001.DAT"), false);
    ASSERT_EQ(player.state(), VideoPlayer::Playing);
    EventListWindow& list = listShown();
    EXPECT_EQ(player.state(), VideoPlayer::Playing) << "the list is searched while the viewer plays on";
    ASSERT_EQ(list.list()->topLevelItemCount(), PlannedCard::kRowCount);

    // Another file of the folder, played from the event's first frame.
    activateRow(list, 0);
    EXPECT_EQ(player.dataFilePath(), card.path("0001_002.DAT"));
    EXPECT_EQ(player.currentFrame(), 56);
    EXPECT_EQ(player.state(), VideoPlayer::Playing);
    EXPECT_EQ(player.entryCount(), 4) << "opened with its folder, as any recorder file";

    // The file open already moves there without reading it again.
    player.seek(3);
    const int loads = window.loads;
    activateRow(list, 0);
    EXPECT_EQ(player.currentFrame(), 56);
    EXPECT_EQ(player.state(), VideoPlayer::Playing);
    EXPECT_EQ(window.loads, loads);

    // Not while a file loads, nor while a dialog is up.
    window.setBusy(true);
    activateRow(list, 3);
    EXPECT_EQ(player.dataFilePath(), card.path("0001_002.DAT"));
    window.setBusy(false);
    {
        QDialog dialog(&window);
        dialog.setModal(true);
        dialog.show();
        activateRow(list, 3);
        EXPECT_EQ(player.dataFilePath(), card.path("0001_002.DAT"));
    }
    activateRow(list, 3);
    EXPECT_EQ(player.dataFilePath(), card.path("0001_003.DAT"));
    EXPECT_EQ(player.currentFrame(), 70);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(EventListCommandTest, AnEventsFileGoneSinceTheSearchLeavesTheRecordingOpen)
{
    window.opening().openData(card.path("0001_001.DAT"), false);
    EventListWindow& list = listShown();
    QFile::remove(card.path("0001_003.DAT"));
    activateRow(list, 3);
    EXPECT_EQ(player.dataFilePath(), card.path("0001_001.DAT"));
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].text, resourceText(TextId::CannotReadData));
}

TEST_F(EventListCommandTest, ClosingTheViewerWhileTheListIsSearchedEndsAtOnce)
{
    auto* viewer = new MainWindow(std::make_unique<FakeWaveOutDevice>());
    viewer->opening().openData(card.path("0001_001.DAT"), false);
    viewer->runCommand(MainWindow::EventListCommand);
    ASSERT_NE(viewer->eventList(), nullptr);
    EXPECT_TRUE(viewer->eventList()->isSearching());
    delete viewer;
    QCoreApplication::sendPostedEvents();
}

} // namespace
