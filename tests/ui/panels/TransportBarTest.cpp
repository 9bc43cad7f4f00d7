// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelTestKit.h"

#include "ui/controls/ImageButton.h"
#include "ui/controls/PlayButton.h"
#include "ui/controls/PlayTrackBar.h"
#include "ui/controls/TrackToolTip.h"
#include "ui/panels/TransportBar.h"

#include <QDir>

using namespace panels_test;

namespace {

// Checks the transport bar of the main window, its play, stop, date and file step buttons and its
// position bar, against what the player has open. Tests write recordings into the fixture's
// folder, move the player directly or through clicks and mouse drags, and read back each control's
// enabled state, range, value and marks. Some checks call refreshControls by hand, since painting
// alone leaves the controls as they are, while open and seek update them without it. Drag tests
// fire the bar's notify timer by hand through the manual timers.
class TransportBarTest : public PanelTest {
protected:
    TransportBar& panel() { return *window.clientArea()->transportBar(); }
    PlayTrackBar& bar() { return *panel().positionBar(); }

    // The six buttons whose enabled state follows the player; the position bar is checked on its
    // own.
    std::vector<ImageButton*> sixButtons()
    {
        return {panel().playButton(),         panel().stopButton(),     panel().previousDateButton(),
                panel().nextDateButton(),     panel().previousFileButton(), panel().nextFileButton()};
    }

    // A 40-frame recording with event marks on frames 5 and 20, opened.
    void openFortyFrames()
    {
        const QString path = dir.file("0001_001.DAT");
        writeRecording(path, {2009, 5, 2, 10, 0, 0}, 40, {5, 20});
        openInFolder(path);
    }

    // A point on the bar whose press puts the thumb's left edge at `x`.
    static QPoint at(int x) { return {x, 15}; }
};

TEST_F(TransportBarTest, NothingOpenLeavesTheSixButtonsDisabledAndTheRangeEmpty)
{
    // With nothing open every button is off and the bar's range collapses to 0..0 with no marks.
    panel().refreshControls();
    for (ImageButton* button : sixButtons())
        EXPECT_FALSE(button->isOwnEnabled()) << button->toolTip().toStdString();
    EXPECT_EQ(bar().minimum(), 0);
    EXPECT_EQ(bar().maximum(), 0);
    EXPECT_EQ(bar().value(), 0);
    EXPECT_TRUE(bar().marks().empty());
    EXPECT_TRUE(bar().isOwnEnabled()) << "the main window shows the controls at start";
    EXPECT_TRUE(bar().isVisible());

    // Painting reads nothing from the player: a stale look stays until the owner refreshes.
    panel().stopButton()->setOwnEnabled(true);
    // grab paints the panel off screen; the flag set by hand survives it, and only refreshControls
    // turns it back off.
    panel().grab();
    EXPECT_TRUE(panel().stopButton()->isOwnEnabled());
    panel().refreshControls();
    EXPECT_FALSE(panel().stopButton()->isOwnEnabled());
}

TEST_F(TransportBarTest, StopNeedsAFrameAfterTheFirstAndPlayTogglesWithThePlayer)
{
    openFortyFrames();
    ASSERT_EQ(player().state(), VideoPlayer::Stopped);
    EXPECT_TRUE(panel().playButton()->isOwnEnabled());
    // Mode 0 is the play picture shown while stopped or paused; mode 1, further down, while
    // playing.
    EXPECT_EQ(panel().playButton()->mode(), 0);
    EXPECT_FALSE(panel().stopButton()->isOwnEnabled()) << "frame 0";
    // Forty frames give a range of 0 to 39, and the marks are the frames written with the event
    // mark.
    EXPECT_EQ(bar().maximum(), 39);
    EXPECT_EQ(bar().marks(), (std::vector<int>{5, 20}));

    player().seek(10);
    EXPECT_TRUE(panel().stopButton()->isOwnEnabled());
    EXPECT_EQ(bar().value(), 10);
    // A seek past the end is held at the last frame, 39.
    player().seek(500);
    EXPECT_EQ(bar().value(), 39) << "the last frame";

    // Stop goes back to frame 0, which disables stop again.
    click(*panel().stopButton());
    EXPECT_EQ(player().currentFrame(), 0);
    EXPECT_EQ(player().state(), VideoPlayer::Stopped);
    EXPECT_FALSE(panel().stopButton()->isOwnEnabled());
    EXPECT_EQ(bar().value(), 0);

    // Play toggles: stopped to playing, playing to paused, paused back to playing.
    click(*panel().playButton());
    EXPECT_EQ(player().state(), VideoPlayer::Playing);
    EXPECT_EQ(panel().playButton()->mode(), 1) << "pause pictures while playing";
    click(*panel().playButton());
    EXPECT_EQ(player().state(), VideoPlayer::Paused);
    EXPECT_EQ(panel().playButton()->mode(), 0);
    click(*panel().playButton());
    EXPECT_EQ(player().state(), VideoPlayer::Playing);

    // After closing, refreshControls is called before the controls are checked.
    player().close();
    panel().refreshControls();
    for (ImageButton* button : sixButtons())
        EXPECT_FALSE(button->isOwnEnabled());
    EXPECT_EQ(bar().maximum(), 0);
    EXPECT_TRUE(bar().marks().empty());
}

TEST_F(TransportBarTest, ADisabledPanelIsNotRefreshed)
{
    // The controls are refreshed once to show the empty state, then the panel is disabled: the
    // open and seek that follow leave that state untouched while it is off.
    panel().refreshControls();
    panel().setOwnEnabled(false);
    openFortyFrames();
    player().seek(10);
    for (ImageButton* button : sixButtons())
        EXPECT_FALSE(button->isOwnEnabled());
    EXPECT_EQ(bar().maximum(), 0);

    // Re-enabling is followed by a refresh, which picks up frame 10 of 39; stop is on because the
    // frame is past the first.
    panel().setOwnEnabled(true);
    panel().refreshControls();
    EXPECT_TRUE(panel().playButton()->isOwnEnabled());
    EXPECT_TRUE(panel().stopButton()->isOwnEnabled());
    EXPECT_EQ(bar().maximum(), 39);
    EXPECT_EQ(bar().value(), 10);
}

// File buttons need another file on their side; date buttons another local
// calendar date there. The dates are local (TZ=Asia/Tokyo): 08:30 on the
// 2nd is still the 1st in UTC.
TEST_F(TransportBarTest, FileAndDateButtonsFollowTheCatalogue)
{
    // Four times across a local midnight: the first falls on the 1st and the other three on the
    // 2nd, so only the first has a next date and only the last three a previous one.
    const LocalDateTime times[] = {
        {2009, 5, 1, 23, 59, 59}, {2009, 5, 2, 0, 0, 0}, {2009, 5, 2, 8, 30, 0}, {2009, 5, 2, 23, 59, 59}};
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        // arg pads i + 1 to three digits with zeros, giving 0001_001 to 0001_004.
        paths << dir.file(QStringLiteral("0001_%1.DAT").arg(i + 1, 3, 10, QLatin1Char('0')));
        writeRecording(paths.back(), times[i], 3);
    }
    // A second folder holds three files on one date, so its date buttons stay off on each file
    // while the file buttons follow the position.
    const QString sameDay = dir.file(QStringLiteral("sameday"));
    ASSERT_TRUE(QDir().mkpath(sameDay));
    QStringList sameDayPaths;
    for (int i = 0; i < 3; ++i) {
        sameDayPaths << sameDay + QStringLiteral("/0002_00%1.DAT").arg(i + 1);
        writeRecording(sameDayPaths.back(), {2009, 6, 7, 9 + i, 0, 0}, 3);
    }

    const struct {
        QString path;
        bool previousDate, nextDate, previousFile, nextFile;
    } cases[] = {
        {paths[0], false, true, false, true},
        {paths[1], true, false, true, true},
        {paths[2], true, false, true, true},
        {paths[3], true, false, true, false},
        {sameDayPaths[0], false, false, false, true},
        {sameDayPaths[1], false, false, true, true},
        {sameDayPaths[2], false, false, true, false},
    };
    // Each case opens its file with its folder catalogued and checks the four step buttons against
    // the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        openInFolder(c.path);
        EXPECT_EQ(player().dataFilePath(), c.path);
        EXPECT_EQ(panel().previousDateButton()->isOwnEnabled(), c.previousDate);
        EXPECT_EQ(panel().nextDateButton()->isOwnEnabled(), c.nextDate);
        EXPECT_EQ(panel().previousFileButton()->isOwnEnabled(), c.previousFile);
        EXPECT_EQ(panel().nextFileButton()->isOwnEnabled(), c.nextFile);
    }

    // A file opened alone has no neighbours, whatever lies beside it.
    player().setSingleFile(paths[1]);
    // openEntry(0) opens that single file; all four step buttons go off.
    ASSERT_TRUE(player().openEntry(0));
    for (ImageButton* button : {panel().previousDateButton(), panel().nextDateButton(),
                                panel().previousFileButton(), panel().nextFileButton()})
        EXPECT_FALSE(button->isOwnEnabled());
}

TEST_F(TransportBarTest, FileAndDateButtonsStepThroughTheFolder)
{
    // Three files over two dates: the first alone on the 1st, the next two on the 2nd.
    const LocalDateTime times[] = {{2009, 5, 1, 10, 0, 0}, {2009, 5, 2, 9, 0, 0}, {2009, 5, 2, 10, 0, 0}};
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << dir.file(QStringLiteral("0001_00%1.DAT").arg(i + 1));
        writeRecording(paths.back(), times[i], 3);
    }
    openInFolder(paths[0]);

    // Next file twice reaches entry 2, previous date goes back to 0, next date goes to 1 (the
    // first file of the 2nd), and previous file returns to 0.
    const struct {
        ImageButton* button;
        int entry;
    } steps[] = {
        {panel().nextFileButton(), 1},     {panel().nextFileButton(), 2}, {panel().previousDateButton(), 0},
        {panel().nextDateButton(), 1},     {panel().previousFileButton(), 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button->toolTip().toStdString());
        ASSERT_TRUE(step.button->isOwnEnabled());
        click(*step.button);
        EXPECT_EQ(player().entryIndex(), step.entry);
        EXPECT_EQ(player().dataFilePath(), paths[step.entry]);
        // Each step also starts playback of the newly opened file.
        EXPECT_EQ(player().state(), VideoPlayer::Playing);
    }
    // No message box may appear along the way.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TransportBarTest, MarksAreClearedForARecordingWithoutFrames)
{
    openFortyFrames();
    ASSERT_EQ(bar().marks(), (std::vector<int>{5, 20}));

    const QString empty = dir.file("0001_002.DAT");
    // A sound-only recording in the same folder is opened next; it has zero frames.
    writeSoundOnlyRecording(empty, {2009, 5, 2, 11, 0, 0});
    openInFolder(empty);
    ASSERT_NE(player().info(), nullptr);
    ASSERT_EQ(player().info()->frameCount(), 0);
    // The earlier recording's marks must not linger; the range is 0..0, play stays on and stop
    // stays off at frame 0.
    EXPECT_TRUE(bar().marks().empty());
    EXPECT_EQ(bar().maximum(), 0);
    EXPECT_TRUE(panel().playButton()->isOwnEnabled());
    EXPECT_FALSE(panel().stopButton()->isOwnEnabled());
}

// Dragging seeks on press and at every notification, leaving the player
// stopped; only a drag that began during playback plays on from the release.
TEST_F(TransportBarTest, DragFollowsTheThumbAndPlaysOnOnlyAfterPlayback)
{
    openFortyFrames();
    for (const SeekCase& c : kSeekCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from frame 0 in the state it names.
        putAtStart(c.atPress);

        // The press itself seeks, and stops the player whatever its state was.
        press(bar(), at(100));
        const int pressed = bar().value();
        ASSERT_GT(pressed, 0);
        EXPECT_EQ(player().currentFrame(), pressed);
        EXPECT_EQ(player().state(), VideoPlayer::Stopped) << "the picture follows with the sound stopped";

        // A move changes the bar's value but not the player's frame until the notify timer fires.
        moveTo(bar(), at(300));
        const int moved = bar().value();
        ASSERT_GT(moved, pressed);
        EXPECT_EQ(player().currentFrame(), pressed) << "moves alone do not seek";
        ASSERT_TRUE(timers.fire(bar(), ImageTrackBar::kNotifyTimer));
        EXPECT_EQ(player().currentFrame(), moved);
        EXPECT_EQ(bar().value(), moved);

        // Release at x 200 sets the final value; the case gives the state expected after it.
        release(bar(), at(200));
        const int released = bar().value();
        EXPECT_EQ(player().state(), c.afterRelease);
        // Playing moves one frame ahead once a picture has arrived.
        EXPECT_GE(player().currentFrame(), released);
        EXPECT_LE(player().currentFrame(), released + 1);
        // The play button shows mode 1 only while playing.
        EXPECT_EQ(panel().playButton()->mode(), c.afterRelease == VideoPlayer::Playing ? 1 : 0);
    }
}

TEST_F(TransportBarTest, DragEndingAfterTheRecordingClosedDoesNotPlay)
{
    openFortyFrames();
    player().playFrom(0);
    // The recording is closed between press and release; a drag that began while playing must not
    // restart playback on release.
    press(bar(), at(100));
    player().close();
    release(bar(), at(200));
    EXPECT_EQ(player().state(), VideoPlayer::Closed);
    // After a refresh the closed player leaves a 0..0 range and play off.
    panel().refreshControls();
    EXPECT_EQ(bar().maximum(), 0);
    EXPECT_FALSE(panel().playButton()->isOwnEnabled());
}

TEST_F(TransportBarTest, ResizingChangesOnlyThePositionBarWidth)
{
    // Each button keeps this place at every width tried.
    const std::vector<std::pair<QWidget*, QRect>> fixed = {
        {panel().playButton(), {23, 11, 40, 40}},         {panel().stopButton(), {67, 18, 26, 26}},
        {panel().previousDateButton(), {107, 17, 30, 30}}, {panel().nextDateButton(), {140, 17, 30, 30}},
        {panel().previousFileButton(), {198, 22, 22, 22}}, {panel().nextFileButton(), {220, 22, 22, 22}},
    };
    for (const int width : {1000, 1200, 800}) {
        window.clientArea()->resize(width, 700);
        ASSERT_EQ(panel().width(), width);
        // The bar starts at x 249 and its width is the panel width less 344, so at 1000 it is 656
        // wide.
        EXPECT_EQ(bar().geometry(), QRect(249, 26, width - 344, 30)) << width;
        for (const auto& [control, place] : fixed)
            EXPECT_EQ(control->geometry(), place) << width;
    }
}

TEST_F(TransportBarTest, BackgroundHasAnEnabledAndADisabledLook)
{
    window.clientArea()->resize(1000, 700);
    // Right edge, below the children: the right picture, then its disabled counterpart.
    const auto pixelOf = [](int id, int x, int y) {
        const AlphaImage picture(id);
        // Picture rows are stored bottom up, so row y is read at height - 1 - y, and each pixel is
        // four bytes in blue, green, red order.
        const std::uint8_t* p = picture.image()->memoryRow(picture.height() - 1 - y) + 4 * x;
        return qRgb(p[2], p[1], p[0]);
    };
    // The panel's right-most column at y 60 is compared with column 399 of one picture while
    // enabled and column 73 of another while disabled; x 10 matches a third picture in both looks.
    const auto shown = [&] { return panel().grab().toImage().pixel(panel().width() - 1, 60); };
    EXPECT_EQ(shown(), pixelOf(222, 399, 60));
    panel().setOwnEnabled(false);
    EXPECT_EQ(shown(), pixelOf(425, 73, 60));
    EXPECT_EQ(panel().grab().toImage().pixel(10, 60), pixelOf(223, 10, 60)) << "the left picture in both looks";
}

TEST_F(TransportBarTest, TipsAndTheFileButtonsLaterTips)
{
    const TrackToolTip& tips = *panel().tips();
    EXPECT_EQ(tips.toolText(panel().playButton()), u"再生/一時停止"_qs);
    EXPECT_EQ(tips.toolText(panel().stopButton()), u"停止"_qs);
    EXPECT_EQ(tips.toolText(panel().previousDateButton()), u"前の日付へ"_qs);
    EXPECT_EQ(tips.toolText(panel().nextDateButton()), u"次の日付へ"_qs);
    EXPECT_EQ(tips.toolText(panel().previousFileButton()), u"コマ戻し"_qs);
    EXPECT_EQ(tips.toolText(panel().nextFileButton()), u"コマ送り"_qs);
    EXPECT_EQ(tips.toolText(panel().positionBar()), QString()) << "the position bar has no tip";

    // setFileButtonTips(2) gives the file buttons a second pair of tips and 1 restores the first;
    // these are read from toolTip rather than the tip window.
    panel().setFileButtonTips(2);
    EXPECT_EQ(panel().previousFileButton()->toolTip(), u"前へ"_qs);
    EXPECT_EQ(panel().nextFileButton()->toolTip(), u"次へ"_qs);
    panel().setFileButtonTips(1);
    EXPECT_EQ(panel().previousFileButton()->toolTip(), u"コマ戻し"_qs);
    EXPECT_EQ(panel().nextFileButton()->toolTip(), u"コマ送り"_qs);
}

TEST_F(TransportBarTest, ShowControlsHidesTheFileButtonsAndTheBar)
{
    // showControls(false) disables all six buttons and the bar but hides only the file buttons and
    // the bar; play and the date buttons stay visible.
    panel().showControls(false);
    for (ImageButton* button : sixButtons())
        EXPECT_FALSE(button->isOwnEnabled());
    EXPECT_FALSE(bar().isOwnEnabled());
    EXPECT_TRUE(panel().previousFileButton()->isHidden());
    EXPECT_TRUE(panel().nextFileButton()->isHidden());
    EXPECT_TRUE(bar().isHidden());
    EXPECT_FALSE(panel().playButton()->isHidden());
    EXPECT_FALSE(panel().previousDateButton()->isHidden());

    // showControls(true) enables all six buttons with nothing open, and shows the hidden ones
    // again.
    panel().showControls(true);
    for (ImageButton* button : sixButtons())
        EXPECT_TRUE(button->isOwnEnabled());
    EXPECT_TRUE(bar().isOwnEnabled());
    EXPECT_TRUE(bar().isVisible());
    EXPECT_TRUE(panel().nextFileButton()->isVisible());
}

} // namespace
