// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelTestKit.h"

#include "ui/controls/ImageButton.h"
#include "ui/controls/ImageTrackBar.h"
#include "ui/controls/TrackToolTip.h"
#include "ui/main/DataFileChooser.h"
#include "ui/panels/PictureSoundPanel.h"

#include <QLocale>
#include <QPainter>
#include <clocale>

using namespace panels_test;

namespace {

// Checks the picture-and-sound panel of a shown main window: its two sliders feed the player's
// volume and gamma, its reset buttons bring back the starting values, its open-file button goes
// through the data file chooser, and its enabling calls switch all controls or just the volume
// pair. Each test reaches the panel through the window's client area, so it drives the same
// controls the window shows and reads the effect back from the player.
class PictureSoundPanelTest : public PanelTest {
protected:
    PictureSoundPanel& panel() { return *window.clientArea()->pictureSoundPanel(); }
    ImageTrackBar& volume() { return *panel().volumeBar(); }
    ImageTrackBar& brightness() { return *panel().brightnessBar(); }

    // The five controls in a fixed order, the volume reset button and slider first; the enabling
    // test walks them all twice.
    std::vector<Window*> fiveControls()
    {
        return {panel().volumeResetButton(), &volume(), panel().brightnessResetButton(), &brightness(),
                panel().openFileButton()};
    }
};

TEST_F(PictureSoundPanelTest, StartsAtTheStandardValuesInItsPlaces)
{
    // The volume slider runs 0 to 16 and starts at its top, and the player's sound volume starts
    // at the same 16.
    EXPECT_EQ(volume().minimum(), 0);
    EXPECT_EQ(volume().maximum(), 16);
    EXPECT_EQ(volume().value(), 16);
    // Brightness runs 1 to 50 and starts at 12, which the gamma check below reads as 1.2.
    EXPECT_EQ(brightness().minimum(), 1);
    EXPECT_EQ(brightness().maximum(), 50);
    EXPECT_EQ(brightness().value(), 12);
    EXPECT_EQ(player().sound().volume(), 16);
    EXPECT_DOUBLE_EQ(player().gamma().gamma(), 1.2);

    // Fixed places inside the panel; both sliders share x 40 and width 151, and their rows sit 34
    // pixels apart.
    EXPECT_EQ(volume().geometry(), QRect(40, 22, 151, 16));
    EXPECT_EQ(brightness().geometry(), QRect(40, 56, 151, 16));
    EXPECT_EQ(panel().volumeResetButton()->geometry(), QRect(14, 22, 17, 15));
    EXPECT_EQ(panel().brightnessResetButton()->geometry(), QRect(14, 56, 16, 16));
    EXPECT_EQ(panel().openFileButton()->geometry(), QRect(57, 97, 102, 28));

    // Tips are looked up through the panel's tip window; the slider tips show the current value,
    // so 16 and 1.2 follow from the starting values.
    const TrackToolTip& tips = *panel().tips();
    EXPECT_EQ(tips.toolText(panel().volumeResetButton()), u"標準の音量"_qs);
    EXPECT_EQ(tips.toolText(panel().brightnessResetButton()), u"標準の明るさ"_qs);
    EXPECT_EQ(tips.toolText(panel().openFileButton()), u"ファイルを開く"_qs);
    EXPECT_EQ(tips.toolText(&volume()), QStringLiteral("16"));
    EXPECT_EQ(tips.toolText(&brightness()), QStringLiteral("1.2"));
}

// The gamma is a tenth of the slider value and its tip shows one decimal
// with a point, whatever the locale.
TEST_F(PictureSoundPanelTest, BrightnessSetsTheGammaAndItsTip)
{
    // Both Qt's default locale and the C runtime's numeric locale are switched to German, whose
    // decimal separator is a comma, so a tip formatted through either would read 1,2 instead of
    // 1.2.
    const QLocale previousLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where installed
    const struct {
        int value;
        double gamma;
        const char* tip;
    } cases[] = {{1, 0.1, "0.1"}, {7, 0.7, "0.7"}, {12, 1.2, "1.2"}, {25, 2.5, "2.5"}, {50, 5.0, "5.0"}, {99, 5.0, "5.0"}};
    for (const auto& c : cases) {
        // setValue with true is followed straight away by a check on the player, so the gamma must
        // change within the call.
        brightness().setValue(c.value, true);
        EXPECT_DOUBLE_EQ(player().gamma().gamma(), c.gamma) << c.value;
        EXPECT_EQ(brightness().label(), QString::fromLatin1(c.tip)) << c.value;
    }
    // The C numeric locale is set to "C" and Qt's default locale back to the one saved at the
    // start.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previousLocale);
}

TEST_F(PictureSoundPanelTest, VolumeGoesToTheSoundAndItsTipIsDecimal)
{
    // 0, 3 and 16 cover the minimum, a middle value and the maximum; the tip is the plain decimal
    // number.
    for (const int value : {0, 3, 16}) {
        volume().setValue(value, true);
        EXPECT_EQ(player().sound().volume(), value);
        EXPECT_EQ(volume().label(), QString::number(value));
    }

    // While the thumb is held its tip shows the value under it.
    press(volume(), {0, 8});
    // Pressing at x 0 puts the thumb at the left end, so value, tip and sound all become 0 on the
    // press itself.
    EXPECT_EQ(volume().value(), 0);
    EXPECT_EQ(panel().tips()->trackedControl(), &volume());
    EXPECT_EQ(panel().tips()->toolText(&volume()), QStringLiteral("0"));
    EXPECT_EQ(player().sound().volume(), 0);
    // x 150 is the right end of the 151-pixel bar, so the tip shows 16 while the button is still
    // held.
    moveTo(volume(), {150, 8});
    EXPECT_EQ(panel().tips()->toolText(&volume()), QStringLiteral("16"));
    release(volume(), {150, 8});
    // The release ends the tracking, leaving no tracked control, and the sound keeps the last
    // value 16.
    EXPECT_EQ(panel().tips()->trackedControl(), nullptr);
    EXPECT_EQ(player().sound().volume(), 16);
}

TEST_F(PictureSoundPanelTest, ResetButtonsBringBackTheStandardValues)
{
    // Both sliders are moved away first so each reset has something to undo; 40 on the brightness
    // is gamma 4.0.
    volume().setValue(2, true);
    brightness().setValue(40, true);
    click(*panel().volumeResetButton());
    EXPECT_EQ(volume().value(), 16);
    EXPECT_EQ(player().sound().volume(), 16);
    EXPECT_DOUBLE_EQ(player().gamma().gamma(), 4.0) << "only the volume";
    // The brightness reset alone brings the slider back to 12 and the gamma to 1.2.
    click(*panel().brightnessResetButton());
    EXPECT_EQ(brightness().value(), 12);
    EXPECT_DOUBLE_EQ(player().gamma().gamma(), 1.2);
}

// The reset buttons are bare pictures under the hand cursor; the open-file
// button keeps its frame.
TEST_F(PictureSoundPanelTest, ResetButtonsHaveTheHandCursorAndNoFrame)
{
    // Each reset button paired with the picture id expected on its face.
    const struct {
        ImageButton* button;
        int picture;
    } resets[] = {{panel().volumeResetButton(), 290}, {panel().brightnessResetButton(), 289}};
    for (const auto& r : resets) {
        // Qt sets WA_SetCursor only when a widget's cursor was set on it directly, so its absence
        // on the open-file button below shows that button keeps the inherited cursor.
        EXPECT_TRUE(r.button->testAttribute(Qt::WA_SetCursor));
        EXPECT_EQ(r.button->cursor().shape(), Qt::PointingHandCursor);
        // The expected face is the picture stretched over the button's whole size on an opaque
        // image; matching the grab pixel for pixel shows nothing else, such as a frame, is drawn.
        QImage expected(r.button->size(), QImage::Format_RGB32);
        {
            // The painter is scoped so it finishes before the image is compared.
            QPainter painter(&expected);
            AlphaImage(r.picture).drawStretched(painter, 0, 0, expected.width(), expected.height());
        }
        EXPECT_EQ(r.button->grab().toImage().convertToFormat(QImage::Format_RGB32), expected) << r.picture;
    }
    EXPECT_FALSE(panel().openFileButton()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(PictureSoundPanelTest, OpenFileButtonRunsTheOpenCommand)
{
    // The chooser presenter is swapped for one that records which widget asked and answers with no
    // file, so no dialog opens and nothing new is loaded.
    std::vector<QWidget*> askedBy;
    const DataFileChooserPresenter previous =
        setDataFileChooserPresenter([&](QWidget* owner, const QString&) -> std::optional<QString> {
            askedBy.push_back(owner);
            return std::nullopt;
        });
    // A 10-frame recording is opened and set playing so the pause done by the open command can be
    // seen.
    const QString path = dir.file("0001_001.DAT");
    writeRecording(path, {2009, 5, 2, 10, 0, 0}, 10);
    openInFolder(path);
    player().playFrom(0);

    click(*panel().openFileButton());
    // The chooser is asked once, with the main window as owner rather than the panel.
    EXPECT_EQ(askedBy, std::vector<QWidget*>{&window});
    EXPECT_EQ(player().state(), VideoPlayer::Paused) << "the open command pauses playback first";
    // The presenter saved at the start is put back.
    setDataFileChooserPresenter(previous);
}

TEST_F(PictureSoundPanelTest, EnablingAllOrOnlyTheVolume)
{
    // Turning everything off first shows that setVolumeEnabled switches only the volume slider and
    // its reset button back on, leaving brightness and open-file off.
    panel().setAllEnabled(false);
    for (Window* control : fiveControls())
        EXPECT_FALSE(control->isOwnEnabled());
    panel().setVolumeEnabled(true);
    EXPECT_TRUE(panel().volumeResetButton()->isOwnEnabled());
    EXPECT_TRUE(volume().isOwnEnabled());
    EXPECT_FALSE(panel().brightnessResetButton()->isOwnEnabled());
    EXPECT_FALSE(brightness().isOwnEnabled());
    EXPECT_FALSE(panel().openFileButton()->isOwnEnabled());
    // setAllEnabled(true) turns all five back on, including those the volume call left off.
    panel().setAllEnabled(true);
    for (Window* control : fiveControls())
        EXPECT_TRUE(control->isOwnEnabled());
}

} // namespace
