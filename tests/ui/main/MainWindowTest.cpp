// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/VideoPlayer.h"
#include "support/QtApp.h"
#include "support/UiRecorders.h"
#include "text/TextTable.h"
#include "ui/about/AboutDialog.h"
#include "ui/about/UrlOpener.h"
#include "ui/main/ClientLayout.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordingOpening.h"
#include "ui/panels/InfoPanel.h"
#include "ui/panels/LineChart.h"
#include "ui/panels/PictureSoundPanel.h"
#include "ui/panels/Thumbnail.h"
#include "ui/panels/TransportBar.h"
#include "ui/video/VideoView.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QUrl>
#include <QMenuBar>
#include <QTimer>

namespace {

// Shared fixture for the window tests: the Qt application is made once for the whole suite, and
// each test gets its own MessageBoxRecorder, so `boxes.shown` lists only the message boxes raised
// during that test.
class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }
    MessageBoxRecorder boxes;
};

// Geometry in the parent's coordinates, so each expected rectangle below is read as (x, y, width,
// height) inside the client area.
QRect placed(const QWidget* w)
{
    return w->geometry();
}

} // namespace

// With a 1000x700 client, the bottom band stacks the chart (last 90 rows, from y=610) under the
// transport bar (65 rows, from y=545). The right column is 209 wide from x=791, and the video view
// fills the 770 columns from x=21 to that column (21+770=791) down to the transport bar.
TEST_F(MainWindowTest, LayoutFollowsTheClientSize)
{
    MainWindow window;
    window.show();
    window.clientArea()->showStartLogo();
    window.clientArea()->resize(1000, 700);
    EXPECT_EQ(placed(window.clientArea()->chart()), QRect(0, 610, 1000, 90));
    EXPECT_EQ(placed(window.clientArea()->transportBar()), QRect(0, 545, 1000, 65));
    EXPECT_EQ(placed(window.clientArea()->pictureSoundPanel()), QRect(791, 405, 209, 140));
    EXPECT_EQ(placed(window.clientArea()->infoPanel()), QRect(791, 0, 209, 180));
    EXPECT_EQ(placed(window.clientArea()->videoView()), QRect(21, 0, 770, 545));
    ASSERT_NE(window.clientArea()->startLogo(), nullptr);
    EXPECT_EQ(window.clientArea()->startLogo()->pos(), QPoint(245, 236));
    // Showing the start logo leaves the thumbnail both hidden and disabled in its own right.
    EXPECT_FALSE(window.clientArea()->thumbnail()->isVisible());
    EXPECT_FALSE(window.clientArea()->thumbnail()->isOwnEnabled());
}

TEST_F(MainWindowTest, StartsWithTheVideoAreaHoldingAFullSizePicture)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.clientArea()->size(), MainWindow::kInitialClientSize);
    // The initial client size is chosen so the video view comes out at 644x485.
    EXPECT_EQ(window.clientArea()->videoView()->size(), QSize(644, 485));
    // Shrinking the window to 100x100 must still leave the client area at least kMinimumClientSize
    // in each direction.
    window.resize(100, 100);
    EXPECT_GE(window.clientArea()->width(), MainWindow::kMinimumClientSize.width());
    EXPECT_GE(window.clientArea()->height(), MainWindow::kMinimumClientSize.height());
}

TEST_F(MainWindowTest, MenuTextsInOrder)
{
    MainWindow window;
    // Each top-level title is followed by its items, with a separator written as "-", so one list
    // comparison checks both the wording and the order.
    QStringList texts;
    for (QAction* top : window.menuBar()->actions()) {
        texts << top->text();
        for (QAction* item : top->menu()->actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(texts, QStringList({u"ファイル(&F)"_qs, u"開く(&O)..."_qs, u"-"_qs, u"動画として書き出す..."_qs,
                                  u"共有用の動画を書き出す..."_qs, u"静止画を保存..."_qs, u"走行データを保存..."_qs, u"-"_qs,
                                  u"終了(&X)"_qs, u"表示(&V)"_qs, u"イベント一覧(&L)"_qs, u"再生速度(&S)"_qs, u"設定(&S)"_qs,
                                  u"本体設定(&S)..."_qs, u"日時設定(&C)..."_qs, u"ヘルプ(&H)"_qs, u"ヘルプ(&H)..."_qs,
                                  u"-"_qs, u"バージョン情報(&A)..."_qs}));
    // Only the event list has a key of its own.
    for (QAction* top : window.menuBar()->actions())
        for (QAction* item : top->menu()->actions())
            EXPECT_EQ(item->shortcut(), item->text() == u"イベント一覧(&L)"_qs ? QKeySequence(QStringLiteral("Ctrl+L"))
                                                                                : QKeySequence());

    // The speed menu is a submenu and not a menu-bar action, so it is found by title among all
    // QMenu children; a checked item gets " *" so the list also shows that normal 1x speed starts
    // selected.
    QStringList speeds;
    const QMenu* speedMenu = nullptr;
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        if (menu->title() == u"再生速度(&S)"_qs)
            speedMenu = menu;
    }
    ASSERT_NE(speedMenu, nullptr);
    for (QAction* item : speedMenu->actions())
        speeds << item->text() + (item->isChecked() ? u" *"_qs : QString());
    EXPECT_EQ(speeds, QStringList({u"0.25倍速"_qs, u"0.5倍速"_qs, u"標準 (1倍速) *"_qs, u"1.5倍速"_qs, u"2倍速"_qs,
                                   u"4倍速"_qs}));
}

TEST_F(MainWindowTest, ExitWithNothingOpenClosesAtOnceWithoutAQuestion)
{
    // A heap window with WA_DeleteOnClose is destroyed by a deferred delete; sending the posted
    // DeferredDelete events makes that happen now, and the QPointer turning null proves the window
    // is gone.
    auto* window = new MainWindow;
    QPointer<MainWindow> alive(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->runCommand(MainWindow::ExitCommand);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, WhileBusyCommandsAndClosingAreRefused)
{
    MainWindow window;
    window.show();
    // While busy, the exit command is ignored and close() returns false, so the window stays up.
    window.setBusy(true);
    window.runCommand(MainWindow::ExitCommand);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.close()) << "the close box is refused while a file loads";
    EXPECT_TRUE(window.isVisible());

    // A menu opened meanwhile closes again.
    QMenu* file = window.menuBar()->actions().front()->menu();
    file->popup(QPoint(10, 10));
    // Events are processed twice before the check, so the popup's showing and any closing in reply
    // have both been handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(file->isVisible());

    // Once busy is cleared, the same close() call succeeds.
    window.setBusy(false);
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, MenusGreyAndComeBackByPosition)
{
    MainWindow window;
    // Every top-level menu-bar action follows setMenusEnabled, both when greying and when enabling
    // again.
    window.setMenusEnabled(false);
    for (QAction* top : window.menuBar()->actions())
        EXPECT_FALSE(top->isEnabled());
    window.setMenusEnabled(true);
    for (QAction* top : window.menuBar()->actions())
        EXPECT_TRUE(top->isEnabled());
}

TEST_F(MainWindowTest, TitleIsTheProductNameWithNothingOpen)
{
    MainWindow window;
    window.opening().updateTitle();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KVR-M48C"));
    // With nothing open, dataPath is the card folder, which ends with a slash.
    EXPECT_TRUE(window.opening().dataPath().endsWith('/'));
    EXPECT_EQ(window.opening().dataPath(), window.cardFolder);
}

TEST_F(MainWindowTest, StartLogoIsBlankFirstThenStaysAfterTheSecondTick)
{
    // ManualTimers takes over timers so ticks are fired by hand; the logo asks for a 100 ms
    // interval.
    ManualTimers timers;
    MainWindow window;
    window.clientArea()->showStartLogo();
    Animation* logo = window.clientArea()->startLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(timers.lastInterval, 100);
    EXPECT_EQ(logo->frame(), 0);
    const QImage blank = logo->grab().toImage();
    // fire returns false once the timer has stopped: the first tick moves the logo to frame 1, the
    // second is the last one the timer takes, and the image after it is unchanged.
    EXPECT_TRUE(timers.fire(*logo, 0));
    EXPECT_EQ(logo->frame(), 1);
    const QImage shown = logo->grab().toImage();
    EXPECT_NE(blank, shown);
    EXPECT_TRUE(timers.fire(*logo, 0));
    EXPECT_FALSE(timers.fire(*logo, 0)) << "the timer stops after the second tick";
    EXPECT_EQ(logo->grab().toImage(), shown);
    window.clientArea()->destroyStartLogo();
    EXPECT_EQ(window.clientArea()->startLogo(), nullptr);
}

namespace {

// The colour of picture `id` at (x, y) counted from its top-left corner.
QRgb skinPixel(int id, int x, int y)
{
    // Rows are read as stored bottom-up, so row height-1-y is row y from the top; each pixel takes
    // 4 bytes, and bytes 2, 1, 0 give red, green, blue.
    const AlphaImage picture(id);
    const std::uint8_t* p = picture.image()->memoryRow(picture.height() - 1 - y) + 4 * x;
    return qRgb(p[2], p[1], p[0]);
}

} // namespace

TEST_F(MainWindowTest, SkinFillsTheGapsBetweenThePanels)
{
    MainWindow window;
    window.show();
    window.clientArea()->resize(1000, 700);
    const QImage client = window.clientArea()->grab().toImage();
    // Right column: top cap under the information panel, tiles, then the
    // bottom cap ending 295 pixels above the client's bottom edge.
    const int x0 = 1000 - 209;
    // end = 700-20-295 = 385, the first row of the bottom cap, so the checked pixel is at y=404.
    const int end = 700 - 20 - 295;
    EXPECT_EQ(client.pixel(x0 + 7, 180 + 3), skinPixel(218, 7, 3));
    EXPECT_EQ(client.pixel(x0 + 100, 200 + 11), skinPixel(219, 100, 11));
    // The same tile pixel appears at y=211 and y=331, one tile further down.
    EXPECT_EQ(client.pixel(x0 + 100, 320 + 11), skinPixel(219, 100, 11)) << "the tile repeats";
    EXPECT_EQ(client.pixel(x0 + 50, end + 19), skinPixel(220, 50, 19));
    // The strip left of the video area, stretched to the client height less 155.
    EXPECT_EQ(client.pixel(10, 0), skinPixel(284, 10, 0));
    // The strip spans rows 0..544 (700-155 rows); its last row shows the picture's row 479.
    EXPECT_EQ(client.pixel(10, 700 - 155 - 1), skinPixel(284, 10, 479));
}

TEST_F(MainWindowTest, HelpThatCannotOpenShowsItsOwnWarning)
{
    MainWindow window;
    QUrl opened;
    // The opener records the URL and reports failure; the previous opener is put back before any
    // assertion can end the test early.
    const UrlOpener previous = setUrlOpener([&](const QUrl& url) {
        opened = url;
        return false; // no browser
    });
    window.runCommand(MainWindow::HelpCommand);
    setUrlOpener(previous);
    // Help opens a local page, and when it cannot be shown the window raises one warning of its
    // own (text 5058, caption 5005).
    EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("22100.html")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, resourceText(5058));
    EXPECT_EQ(boxes.shown[0].captionId, 5005);
}

TEST_F(MainWindowTest, AboutRunsOverTheMainWindow)
{
    MainWindow window;
    window.show();
    bool shownOverTheWindow = false;
    // The About dialog runs modally inside runCommand, so this zero-delay timer fires within the
    // dialog's event loop; it finds the dialog as a child of the window, records that it is
    // visible and accepts it, which returns control to runCommand.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = window.findChild<AboutDialog*>()) {
            shownOverTheWindow = dialog->isVisible();
            dialog->accept();
        }
    });
    window.runCommand(MainWindow::AboutCommand);
    EXPECT_TRUE(shownOverTheWindow);
    EXPECT_EQ(window.findChild<AboutDialog*>(), nullptr) << "deleted once it has run";
}
