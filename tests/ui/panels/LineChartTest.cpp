// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DisplayTestKit.h"

#include "ui/panels/LineChart.h"
#include "ui/panels/Transport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

using namespace display_test;

namespace {

// Pixels are compared exactly, so the chart must draw with precisely these values.
const QRgb kOrange = qRgb(255, 165, 0);
const QRgb kYellow = qRgb(255, 255, 0);

// This is the first row of the margins table: plot 45 to 924 across and 13 to 54 down, inside a
// 955 x 72 picture.
ChartGeometry referenceGeometry()
{
    return ChartGeometry::of({1000, 90}, {35, 13}, {21, 13});
}

// In every row, left = value width + 10, right = picture width − count width − 10, bottom =
// picture height − text height − 5, and picture = client − (45, 18); for example 1000 − 45 = 955
// and 955 − 21 − 10 = 924.
TEST(ChartGeometry, MarginsFollowTheWindowAndTheLabelTexts)
{
    const struct {
        QSize client, valueText, countText;
        int left, top, right, bottom;
        QSize picture;
        bool drawable;
    } cases[] = {
        {{1000, 90}, {35, 13}, {21, 13}, 45, 13, 924, 54, {955, 72}, true},
        {{874, 90}, {40, 16}, {24, 16}, 50, 13, 795, 51, {829, 72}, true},
        {{1000, 90}, {0, 0}, {0, 0}, 10, 13, 945, 67, {955, 72}, true},
        {{100, 90}, {35, 13}, {21, 13}, 45, 13, 24, 54, {55, 72}, false},  // plot turned inside out
        {{1000, 49}, {35, 13}, {21, 13}, 45, 13, 924, 13, {955, 31}, false}, // no plot height
        {{45, 90}, {35, 13}, {21, 13}, 45, 13, -31, 54, {0, 72}, false},     // no picture
        {{0, 0}, {35, 13}, {21, 13}, 45, 13, -76, -36, {-45, -18}, false},
    };
    for (const auto& c : cases) {
        const ChartGeometry g = ChartGeometry::of(c.client, c.valueText, c.countText);
        EXPECT_EQ(g.plotLeft, c.left);
        EXPECT_EQ(g.plotTop, c.top);
        EXPECT_EQ(g.plotRight, c.right);
        EXPECT_EQ(g.plotBottom, c.bottom);
        EXPECT_EQ(g.pictureSize, c.picture);
        EXPECT_EQ(g.canDraw(), c.drawable) << c.client.width() << "x" << c.client.height();
    }
    EXPECT_EQ(ChartGeometry::kPictureAt, QPoint(20, 7));
}

// G from 0 to 2 spans the plot from bottom 54 to top 13: 1.0 gives 54 − 41 × 0.5 = 33.5, which
// truncates to 33, and 0.37 gives 54 − 7.585, which truncates to 46; values outside are held to
// the ends, NaN to the bottom and infinity to the top.
TEST(ChartGeometry, GValuesOnAFixedScale)
{
    const ChartGeometry g = referenceGeometry(); // plot height 41
    const struct {
        double g;
        int y;
    } cases[] = {
        {2.0, 13},  {0.0, 54},  {1.0, 33}, // 33.5 truncated
        {1.5, 23},  {0.37, 46}, {0.01, 53},
        {2.5, 13},  {-1.0, 54}, {std::numeric_limits<double>::quiet_NaN(), 54},
        {std::numeric_limits<double>::infinity(), 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.gY(c.g), c.y) << c.g;
}

// x = 45 + frame × 879 / (count − 1): frame 50 of 100 gives 45 + 43950 / 99 = 45 + 443; lineX and
// positionX differ only for a single frame.
TEST(ChartGeometry, FramesAcrossThePlot)
{
    const ChartGeometry g = referenceGeometry(); // plot width 879
    const struct {
        std::int64_t frame, count;
        int lineX, positionX; // lineX -1: not a frame of the line
    } cases[] = {
        {0, 1, 45, 924}, // one frame: its point at the left, the position at the right
        {0, 100, 45, 45},
        {50, 100, 45 + 50 * 879 / 99, 45 + 50 * 879 / 99},
        {99, 100, 924, 924},
        {1, 2, 924, 924},
        // Positions outside the recording are held to its ends.
        {-5, 100, -1, 45},
        {500, 100, -1, 924},
        // Long recordings: index times width passes 32 bits.
        {2'999'999, 3'000'000, 924, 924},
        {1'500'000, 3'000'000, 45 + static_cast<int>(1'500'000LL * 879 / 2'999'999), 45 + 439},
    };
    for (const auto& c : cases) {
        if (c.lineX >= 0) {
            EXPECT_EQ(g.lineX(c.frame, c.count), c.lineX) << c.frame << "/" << c.count;
        }
        EXPECT_EQ(g.positionX(c.frame, c.count), c.positionX) << c.frame << "/" << c.count;
    }
}

// Every column of the plot, and some beside it, seeks the frame drawn
// nearest to it: the first of several drawn on one column, and each frame
// when there are fewer frames than columns.
TEST(ChartGeometry, FrameUnderAColumnIsTheOneDrawnNearestToIt)
{
    const ChartGeometry g = referenceGeometry(); // plot width 879
    // 879, 880 and 881 straddle the 880 columns of the plot; the large counts put many frames on
    // each column.
    for (const std::int64_t n : {2LL, 3LL, 100LL, 440LL, 700LL, 879LL, 880LL, 881LL, 5040LL, 3'000'000LL}) {
        for (int x = g.plotLeft - 30; x <= g.plotRight + 30; ++x) {
            const std::int64_t f = g.frameAtX(x, n);
            ASSERT_GE(f, 0) << n << " " << x;
            ASSERT_LT(f, n) << n << " " << x;
            // A mouse beside the plot counts as the nearest edge column.
            const int column = std::clamp(x, g.plotLeft, g.plotRight);
            const int distance = std::abs(g.positionX(f, n) - column);
            for (const std::int64_t other : {f - 1, f + 1}) {
                if (other >= 0 && other < n) {
                    ASSERT_GE(std::abs(g.positionX(other, n) - column), distance) << n << " " << x << " " << other;
                }
            }
            // A column with several frames yields the first of them: the frame before it is drawn
            // strictly further left.
            ASSERT_TRUE(f == 0 || g.positionX(f - 1, n) < g.positionX(f, n)) << n << " " << x;
        }
        // When there are no more frames than columns, each frame's own column gives it back.
        if (n <= g.plotRight - g.plotLeft + 1) {
            for (std::int64_t f = 0; f < n; ++f)
                ASSERT_EQ(g.frameAtX(g.positionX(f, n), n), f) << n;
        }
    }
    // An empty or single-frame recording, and an inside-out plot, still yield frame 0.
    for (const std::int64_t n : {0LL, 1LL})
        EXPECT_EQ(g.frameAtX(500, n), 0) << n;
    const ChartGeometry noPlot = ChartGeometry::of({100, 90}, {35, 13}, {21, 13});
    EXPECT_EQ(noPlot.frameAtX(30, 100), 0);
}

// Hears what the chart asks for; the player stays stopped on frame 0.
class SeekRecorder : public ITransport {
public:
    // playFrom and resume both count in plays, so plays stays 0 only if neither is called.
    PlayerStates::State state() const override { return PlayerStates::Stopped; }
    int currentFrame() const override { return 0; }
    const IVideoInfo* info() const override { return nullptr; }
    bool hasAdjacentFile(bool) const override { return false; }
    bool hasAdjacentDate(bool) const override { return false; }
    void playFrom(int) override { ++plays; }
    void resume() override { ++plays; }
    void pause() override {}
    void seek(int frame) override { seeks.push_back(frame); }
    void openAdjacentFile(bool) override {}
    void openAdjacentDate(bool) override {}

    std::vector<int> seeks;
    int plays = 0;
};

// A chart over a recording the test controls, at the main window's strip size.
class LineChartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }

    // Declaration order builds shown, then source, then transport, then the chart that takes the
    // last two.
    LineChartTest() : chart(nullptr, source, transport)
    {
        chart.resize(1000, 90);
        chart.show();
        QApplication::processEvents(); // shown and exposed: repaint() paints at once
    }

    // The window column of a plot x, and the window row of a plot y.
    static int column(int plotX) { return plotX + ChartGeometry::kPictureAt.x(); }
    static int row(int plotY) { return plotY + ChartGeometry::kPictureAt.y(); }

    // The G line is two pixels wide: a point of it covers part of the 2 x 2
    // block ending at it.
    static bool orangeAt(const QImage& screen, int x, int y)
    {
        // A point counts as drawn when it, the pixel to its left, the one above, or the one
        // above-left is orange.
        for (const QPoint p : {QPoint(x, y), QPoint(x - 1, y), QPoint(x, y - 1), QPoint(x - 1, y - 1)})
            if (screen.pixel(p) == kOrange)
                return true;
        return false;
    }

    // Two yellow pixels in a row mean the two-column position line alone.
    int yellowColumns(const QImage& screen, int y) const
    {
        int n = 0;
        for (int x = 0; x < screen.width(); ++x)
            n += screen.pixel(x, y) == kYellow;
        return n;
    }

    void mouse(QEvent::Type type, int x, Qt::MouseButton button = Qt::LeftButton)
    {
        // Moves report no changed button, and after a release no button is held, as with a real
        // mouse; y = 40 lies inside the plot rows.
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        const QPointF at(x, 40);
        QMouseEvent event(type, at, chart.mapToGlobal(at), changed, held, Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    }

    ShownState shown;
    FakeShownRecording source{shown};
    SeekRecorder transport;
    LineChart chart;
};

TEST_F(LineChartTest, DrawsTheGLineAndThePlayPosition)
{
    FakeVideoInfo info;
    for (int i = 0; i < 100; ++i)
        info.frames.push_back(FakeVideoInfo::at(0, i < 50 ? 0.5 : 1.5));
    // Frames 29 and 31 both have G 0.5, so the line still passes frame 30's point, which is
    // checked below.
    info.frames[30].reset(); // passed over: the line joins 29 and 31
    shown.info = &info;
    shown.frame = 50;
    // The picture is redrawn for this recording; without this the old one would be kept.
    chart.clearPicture();

    const ChartGeometry& g = chart.chartGeometry();
    ASSERT_TRUE(g.canDraw());
    const QImage screen = grabOf(chart);
    for (int j : {0, 10, 30, 49, 60, 98})
        EXPECT_TRUE(orangeAt(screen, column(g.lineX(j, 100)), row(g.gY(j < 50 ? 0.5 : 1.5)))) << "frame " << j;
    // The position line: frame 50's column and the one before, from the top
    // of the plot to two rows above the time axis.
    const int x = column(g.positionX(50, 100));
    for (int y = 0; y < screen.height(); ++y) {
        const bool inside = y >= row(g.plotTop) && y <= row(g.plotBottom) - 2;
        EXPECT_EQ(screen.pixel(x, y) == kYellow, inside) << y;
        EXPECT_EQ(screen.pixel(x - 1, y) == kYellow, inside) << y;
        // Only the position line may be yellow: two pixels inside the plot rows, none outside
        // them.
        EXPECT_EQ(yellowColumns(screen, y), inside ? 2 : 0) << y;
    }
}

// The left button seeks the frame under it where it goes down and wherever
// it is dragged, beside the plot the first or the last; nothing else seeks.
TEST_F(LineChartTest, ClickAndDragSeekTheFrameUnderTheMouse)
{
    FakeVideoInfo info;
    info.frames.assign(100, FakeVideoInfo::at(0, 1.0));
    const ChartGeometry& g = chart.chartGeometry();
    const auto columnOf = [&](int frame) { return column(g.positionX(frame, 100)); };

    mouse(QEvent::MouseButtonPress, columnOf(30));
    mouse(QEvent::MouseButtonRelease, columnOf(30));
    // With nothing open, a click asks nothing of the transport.
    EXPECT_TRUE(transport.seeks.empty()) << "nothing open";

    shown.info = &info;
    mouse(QEvent::MouseButtonPress, columnOf(30));
    mouse(QEvent::MouseMove, columnOf(70));
    // width − 2 is right of the plot and seeks the last frame, 99; x = 1 is left of it and seeks
    // frame 0.
    mouse(QEvent::MouseMove, chart.width() - 2);
    mouse(QEvent::MouseMove, 1);
    mouse(QEvent::MouseButtonRelease, 1);
    mouse(QEvent::MouseMove, columnOf(50));
    EXPECT_EQ(transport.seeks, (std::vector<int>{30, 70, 99, 0})) << "moves after the release do not seek";
    EXPECT_EQ(transport.plays, 0) << "stopped at the press: stays stopped";

    transport.seeks.clear();
    mouse(QEvent::MouseButtonPress, columnOf(40), Qt::RightButton);
    mouse(QEvent::MouseMove, columnOf(45), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, columnOf(40), Qt::RightButton);
    EXPECT_TRUE(transport.seeks.empty()) << "only the left button seeks";
}

TEST_F(LineChartTest, PositionOutsideTheRecordingStaysAtItsEnds)
{
    FakeVideoInfo info;
    info.frames.assign(10, FakeVideoInfo::at(0, 1.0));
    shown.info = &info;
    const ChartGeometry& g = chart.chartGeometry();
    const int middle = row((g.plotTop + g.plotBottom) / 2);
    // Frame 25 of 10 is drawn at the plot's right edge and frame −3 at its left.
    for (const auto& [frame, plotX] : {std::pair{25, g.plotRight}, std::pair{-3, g.plotLeft}}) {
        shown.frame = frame;
        EXPECT_EQ(grabOf(chart).pixel(column(plotX), middle - 3), kYellow) << frame;
    }
}

TEST_F(LineChartTest, NoRecordingDrawsGridAndAxesWithoutLines)
{
    const QImage screen = grabOf(chart);
    const ChartGeometry& g = chart.chartGeometry();
    EXPECT_EQ(screen.pixel(column(g.plotLeft), row(g.plotTop + 5)), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(column(g.plotLeft + 100), row(g.plotBottom)), qRgb(255, 255, 255));
    int grey = 0, lines = 0;
    for (int x = column(g.plotLeft + 1); x < column(g.plotRight); ++x) {
        grey += screen.pixel(x, row(g.plotTop)) == qRgb(128, 128, 128);
        for (int y = row(g.plotTop); y < row(g.plotBottom); ++y)
            lines += screen.pixel(x, y) == kOrange || screen.pixel(x, y) == kYellow;
    }
    // The grid's top row is dotted: grey on only part of the columns, but on more than 100 of
    // them.
    EXPECT_GT(grey, 100); // dotted
    EXPECT_EQ(lines, 0);
}

TEST_F(LineChartTest, PictureIsDrawnOncePerRecordingAndSize)
{
    FakeVideoInfo calm, braking;
    calm.frames.assign(50, FakeVideoInfo::at(0, 0.0));
    braking.frames.assign(50, FakeVideoInfo::at(0, 2.0));
    const ChartGeometry& g = chart.chartGeometry();
    // G 2.0 draws the line along the plot top, and G 0.0 along its bottom, so only the braking
    // recording leaves orange here.
    const QPoint topOfPlot(column(g.lineX(25, 50)), row(g.plotTop));

    chart.repaint();
    const int atStart = chart.picturesDrawn();
    EXPECT_TRUE(chart.hasPicture());

    int expected = atStart;
    for (const FakeVideoInfo* opened : {&calm, &braking, &calm}) {
        shown.info = opened;
        shown.frame = 0;
        chart.clearPicture(); // what opening a recording does
        // clearPicture on a shown chart draws the new picture at once; the 20 repaints that follow
        // move only the position and draw no picture.
        EXPECT_EQ(chart.picturesDrawn(), ++expected);
        for (int tick = 0; tick < 20; ++tick) {
            shown.frame = tick;
            chart.repaint();
        }
        EXPECT_EQ(chart.picturesDrawn(), expected);
        EXPECT_EQ(orangeAt(grabOf(chart), topOfPlot.x(), topOfPlot.y() + 1), opened == &braking);
    }

    // A new size needs one new picture; the repaint after it reuses that picture.
    chart.resize(900, 90);
    chart.repaint();
    EXPECT_EQ(chart.picturesDrawn(), ++expected);
    chart.repaint();
    EXPECT_EQ(chart.picturesDrawn(), expected);
}

TEST_F(LineChartTest, ClearingADisabledChartStillForgetsTheOldRecording)
{
    FakeVideoInfo braking;
    braking.frames.assign(50, FakeVideoInfo::at(0, 2.0));
    shown.info = &braking;
    chart.repaint();
    ASSERT_TRUE(chart.hasPicture());

    // While disabled, clearing drops the old picture without drawing, so the picture count stays
    // the same.
    chart.setOwnEnabled(false);
    shown.info = nullptr;
    const int before = chart.picturesDrawn();
    chart.clearPicture();
    EXPECT_FALSE(chart.hasPicture());
    EXPECT_EQ(chart.picturesDrawn(), before); // not repainted while disabled

    chart.setOwnEnabled(true);
    const ChartGeometry& g = chart.chartGeometry();
    // After re-enabling, the braking line is not drawn again from the dropped picture.
    EXPECT_NE(grabOf(chart).pixel(column(g.lineX(25, 50)), row(g.plotTop)), kOrange);
}

TEST_F(LineChartTest, RefreshRepaintsThePositionOnlyWhereItMoves)
{
    FakeVideoInfo info;
    // 5040 frames over 879 columns put about 5.7 frames on each column.
    info.frames.assign(5040, FakeVideoInfo::at(0, 1.0)); // three minutes: several frames a column
    shown.info = &info;
    chart.clearPicture();
    const ChartGeometry& g = chart.chartGeometry();
    const int middle = row((g.plotTop + g.plotBottom) / 2);
    const auto positionAt = [&](int frame) { return column(g.positionX(frame, 5040)); };
    const auto yellowOnScreenAt = [&](int x) {
        const QImage screen = onScreen(chart);
        return yellowColumns(screen, middle) == 2 && screen.pixel(x, middle) == kYellow
            && screen.pixel(x - 1, middle) == kYellow;
    };
    PaintCounter counter(chart);

    int frame = 0;
    // Refreshes while the frame stays on its first column; the comma runs refreshPosition before
    // the frame advances.
    while (positionAt(frame + 1) == positionAt(0))
        chart.refreshPosition(), shown.frame = ++frame;
    chart.refreshPosition();
    EXPECT_EQ(counter.paints, 0) << "frames 0.." << frame << " share a column";

    shown.frame = frame + 1;
    chart.refreshPosition();
    EXPECT_EQ(counter.paints, 1);
    // One repaint at most 4 wide: the two columns left and the two reached.
    EXPECT_LE(counter.lastRegion.boundingRect().width(), 4) << "only the columns left and reached";
    EXPECT_TRUE(yellowOnScreenAt(positionAt(frame + 1)));

    shown.frame = 4000; // a seek
    chart.refreshPosition();
    EXPECT_TRUE(yellowOnScreenAt(positionAt(4000)));

    // A paint of part of the window over the old position leaves the new
    // one to the next refresh.
    shown.frame = 100;
    // The partial repaint covers the old position; the refresh after it must still draw the new
    // one at frame 100.
    chart.repaint(QRect(positionAt(4000) - 5, 0, 10, chart.height()));
    chart.refreshPosition();
    EXPECT_TRUE(yellowOnScreenAt(positionAt(100)));
}

TEST_F(LineChartTest, TooSmallAChartDrawsNothingButItsFrame)
{
    FakeVideoInfo info;
    info.frames.assign(10, FakeVideoInfo::at(0, 1.0));
    shown.info = &info;
    // Each size leaves the plot undrawable: 100 x 90 turns it inside out, 1000 x 30 gives it no
    // height.
    for (const QSize size : {QSize(40, 90), QSize(100, 90), QSize(1000, 30), QSize(0, 0)}) {
        chart.resize(size);
        const int before = chart.picturesDrawn();
        const QImage screen = grabOf(chart);
        EXPECT_EQ(chart.picturesDrawn(), before) << size.width() << "x" << size.height();
        EXPECT_FALSE(chart.hasPicture());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                ASSERT_NE(screen.pixel(x, y), kYellow) << size.width() << "x" << size.height();
    }
}

} // namespace
