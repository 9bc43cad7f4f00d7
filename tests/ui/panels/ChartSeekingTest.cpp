#include "PanelTestKit.h"

#include "ui/controls/PlayTrackBar.h"
#include "ui/panels/LineChart.h"
#include "ui/panels/TransportBar.h"

using namespace panels_test;

namespace {

// The chart in the main window seeks the player as the position slider does.
class ChartSeekingTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        const QString path = dir.file("0001_001.DAT");
        writeRecording(path, {2009, 5, 2, 10, 0, 0}, 40);
        openInFolder(path);
    }

    LineChart& chart() { return *window.clientArea()->chart(); }
    // The window point where frame `frame`'s position is drawn.
    QPoint at(int frame)
    {
        return {chart().chartGeometry().positionX(frame, 40) + ChartGeometry::kPictureAt.x(), 40};
    }
};

} // namespace

// A click moves to the frame under it, leaving the player stopped; one
// during playback plays on from there.
TEST_F(ChartSeekingTest, AClickMovesToItsFrameAndPlaysOnOnlyAfterPlayback)
{
    for (const SeekCase& c : kSeekCases) {
        SCOPED_TRACE(c.name);
        putAtStart(c.atPress);

        press(chart(), at(12));
        EXPECT_EQ(player().currentFrame(), 12);
        EXPECT_EQ(player().state(), VideoPlayer::Stopped) << "the picture follows with the sound stopped";
        moveTo(chart(), at(30));
        EXPECT_EQ(player().currentFrame(), 30);
        release(chart(), at(30));
        EXPECT_EQ(player().state(), c.afterRelease);
        EXPECT_GE(player().currentFrame(), 30);
        EXPECT_LE(player().currentFrame(), 31);
        EXPECT_EQ(window.clientArea()->transportBar()->positionBar()->value(), player().currentFrame())
            << "the slider follows";
    }
}

TEST_F(ChartSeekingTest, RefusedWhileAFileLoads)
{
    player().seek(5);
    window.setLoading(true);
    press(chart(), at(25));
    release(chart(), at(25));
    EXPECT_EQ(player().currentFrame(), 5);
    window.setLoading(false);
    press(chart(), at(25));
    release(chart(), at(25));
    EXPECT_EQ(player().currentFrame(), 25);
}
