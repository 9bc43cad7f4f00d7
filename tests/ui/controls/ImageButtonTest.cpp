// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlTestKit.h"

#include "errors/Exception.h"
#include "ui/controls/PlayButton.h"

#include <QPainter>

using namespace controls_test;

namespace {

// Fixture whose buttons report every listener call to the shared log. Each take() returns only the
// calls made since the previous take(), so consecutive checks in a test see separate batches.
class ImageButtonTest : public ControlTest {
protected:
    // The button's size. The release cases below probe the last pixel inside it, (kW - 1, kH - 1)
    // = (29, 19), and the first pixel past each edge.
    static constexpr int kW = 30;
    static constexpr int kH = 20;

    std::unique_ptr<ImageButton> makeButton(QWidget& owner)
    {
        // Placed at 5,5 inside its owner. The points that the tests press and release are in the
        // button's own coordinates, so (0, 0) is its top-left corner.
        auto button = std::make_unique<ImageButton>(&owner, 5, 5, kW, kH);
        button->setListener(&log);
        return button;
    }
};

// A press reports once at once and starts the repeat timer at 100 ms. Each firing reports one more
// press. A release inside reports the click and leaves the timer stopped.
TEST_F(ImageButtonTest, HeldButtonRepeatsAndClicksOnReleaseInside)
{
    auto button = makeButton(parent);
    press(*button, {10, 10});
    EXPECT_EQ(log.take(), (Calls{"pressed down"}));
    ASSERT_TRUE(timers.isActive(*button, ImageButton::kRepeatTimer));
    EXPECT_EQ(timers.lastInterval, 100);
    EXPECT_TRUE(timers.fire(*button, ImageButton::kRepeatTimer));
    EXPECT_TRUE(timers.fire(*button, ImageButton::kRepeatTimer));
    EXPECT_EQ(log.take(), (Calls{"pressed down", "pressed down"}));

    release(*button, {10, 10});
    EXPECT_EQ(log.take(), (Calls{"clicked"})) << "released before the click is reported";
    EXPECT_FALSE(timers.isActive(*button, ImageButton::kRepeatTimer));
}

TEST_F(ImageButtonTest, ReleaseClicksOnlyInsideTheButton)
{
    // The corners (0, 0) and (29, 19) are inside and click. One step past any edge, such as x =
    // -1, x = 30, y = -1 or y = 20, gives no click.
    const struct {
        QPoint at;
        bool clicks;
    } cases[] = {
        {{0, 0}, true},           {{kW - 1, kH - 1}, true}, {{-1, 5}, false},
        {{kW, 5}, false},         {{5, kH}, false},         {{5, -1}, false},
    };
    for (const auto& c : cases) {
        auto button = makeButton(parent);
        press(*button, {5, 5});
        release(*button, c.at);
        const Calls expected = c.clicks ? Calls{"pressed down", "clicked"} : Calls{"pressed down"};
        EXPECT_EQ(log.take(), expected) << c.at.x() << "," << c.at.y();
        // A release ends the held state whether or not it clicks.
        EXPECT_FALSE(button->isDown());
    }
}

// Only a left press on the button arms a click. A lone release, a Return release with no press,
// and a right-button press and release all report nothing.
TEST_F(ImageButtonTest, ReleaseWithoutAPressOnTheButtonIsNoClick)
{
    auto button = makeButton(parent);
    release(*button, {5, 5}); // pressed elsewhere, released here
    sendKey(*button, QEvent::KeyRelease, Qt::Key_Return);
    sendMouse(*button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    sendMouse(*button, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(ImageButtonTest, EnterPressesAndItsReleaseClicks)
{
    auto button = makeButton(parent);
    // Return and Enter both act like a mouse press. The auto-repeated press and release add no
    // call and do not end the hold. The second pressed down comes from the one timer firing, and
    // only the real key release clicks.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        sendKey(*button, QEvent::KeyPress, key);
        sendKey(*button, QEvent::KeyPress, key, true); // held key repeats
        sendKey(*button, QEvent::KeyRelease, key, true);
        EXPECT_TRUE(timers.fire(*button, ImageButton::kRepeatTimer));
        sendKey(*button, QEvent::KeyRelease, key);
        EXPECT_EQ(log.take(), (Calls{"pressed down", "pressed down", "clicked"})) << key;
        EXPECT_FALSE(timers.isActive(*button, ImageButton::kRepeatTimer));
    }
    // Space is not a key this button answers: it neither presses nor clicks.
    sendKey(*button, QEvent::KeyPress, Qt::Key_Space);
    sendKey(*button, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_TRUE(log.take().empty());
}

// While the mouse holds the button, a Return press and its release neither report nor lift it.
// Only the mouse release clicks.
TEST_F(ImageButtonTest, EnterIsIgnoredWhileTheMouseHoldsTheButton)
{
    auto button = makeButton(parent);
    press(*button, {5, 5});
    sendKey(*button, QEvent::KeyPress, Qt::Key_Return);
    sendKey(*button, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_TRUE(button->isDown());
    release(*button, {5, 5});
    EXPECT_EQ(log.take(), (Calls{"pressed down", "clicked"}));
}

// Disabling the button mid-press stops the timer, so fire returns false. The later release gives
// no click, and a new mouse or key press reports nothing. The first press is the only call logged.
TEST_F(ImageButtonTest, DisabledButtonStopsRepeatingAndTakesNoPress)
{
    auto button = makeButton(parent);
    press(*button, {5, 5});
    button->setOwnEnabled(false);
    EXPECT_FALSE(timers.fire(*button, ImageButton::kRepeatTimer));
    release(*button, {5, 5});
    press(*button, {5, 5});
    sendKey(*button, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(log.take(), (Calls{"pressed down"}));
}

// For each interruption the kit supplies, losing the press lifts the button and stops the timer.
// The release that follows then reports no click.
TEST_F(ImageButtonTest, ALostPressStopsRepeatingAndNeverClicks)
{
    for (const Interruption& lose : interruptions()) {
        QWidget owner;
        auto button = makeButton(owner);
        owner.show(); // a pressed button is on screen
        press(*button, {5, 5});
        lose.apply(*button);
        EXPECT_FALSE(button->isDown()) << lose.name;
        EXPECT_FALSE(timers.isActive(*button, ImageButton::kRepeatTimer)) << lose.name;
        release(*button, {5, 5});
        EXPECT_EQ(log.take(), (Calls{"pressed down"})) << lose.name;
    }
}

// Focus leaving during a Return hold ends it. The key's later release gives no click, and the
// timer is off.
TEST_F(ImageButtonTest, AKeyHoldEndsWhenTheFocusLeaves)
{
    auto button = makeButton(parent);
    sendKey(*button, QEvent::KeyPress, Qt::Key_Return);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(button.get(), &out);
    sendKey(*button, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_FALSE(timers.isActive(*button, ImageButton::kRepeatTimer));
    EXPECT_EQ(log.take(), (Calls{"pressed down"}));
}

// The listener blocks the window while its pressed call runs, as a modal box would. After press
// returns, the button must be up and the repeat timer must not be running.
TEST_F(ImageButtonTest, AMessageBoxFromPressedStartsNoRepeat)
{
    auto button = makeButton(parent);
    log.afterCall = [&](const std::string&) { sendPlain(*button, QEvent::WindowBlocked); };
    press(*button, {5, 5});
    EXPECT_FALSE(timers.isActive(*button, ImageButton::kRepeatTimer));
    EXPECT_FALSE(button->isDown());
}

// Which picture shows, and where, for each state of the button.
TEST_F(ImageButtonTest, PaintsThePictureOfItsState)
{
    // Each picture's red value names it, and its blue and green values give a pixel's column and
    // row. At the probe pixel (7, 9) these read red = picture, blue = 7 and green = 9 - shift.
    constexpr int kNormal = 10, kPressed = 20, kDisabled = 30;
    enum class State { Up, Down, Disabled };
    const struct {
        const char* what;
        bool frame, pressedPicture, disabledPicture;
        State state;
        int red;     // the picture expected, 0 for none
        int shift;   // rows it is drawn lower
    } cases[] = {
        {"up", true, true, true, State::Up, kNormal, 0},
        {"down with a pressed picture", false, true, true, State::Down, kPressed, 0},
        {"down, frame, no pressed picture", true, false, false, State::Down, kNormal, 1},
        {"down, no frame, no pressed picture", false, false, false, State::Down, 0, 0},
        {"disabled", true, true, true, State::Disabled, kDisabled, 0},
        {"disabled without its picture", true, true, false, State::Disabled, kNormal, 0},
    };
    for (const auto& c : cases) {
        auto button = makeButton(parent);
        button->setDrawFrame(c.frame);
        button->setImages(ButtonImages{columnPicture(kW, kH, kNormal),
                                       c.pressedPicture ? columnPicture(kW, kH, kPressed) : nullptr,
                                       c.disabledPicture ? columnPicture(kW, kH, kDisabled) : nullptr});
        if (c.state == State::Down)
            press(*button, {5, 5});
        if (c.state == State::Disabled)
            button->setOwnEnabled(false);
        const QImage shot = grabOf(*button);
        // The probe pixel (7, 9) lies inside the 30 x 20 button. With a shift of 1, the picture's
        // row 8 shows there, so green reads 8.
        const QRgb centre = shot.pixel(7, 9);
        // Red 0 marks the case "down, no frame, no pressed picture": no picture is drawn, and the
        // centre shows the plain button face.
        if (c.red == 0) {
            EXPECT_EQ(centre, buttonFace(*button)) << c.what;
            continue;
        }
        EXPECT_EQ(qRed(centre), c.red) << c.what;
        EXPECT_EQ(qBlue(centre), 7) << c.what;
        EXPECT_EQ(qGreen(centre), 9 - c.shift) << c.what;
    }
}

// Loading pictures by id throws when one of them is missing, and the pictures set before it still
// paint.
TEST_F(ImageButtonTest, AMissingPictureKeepsTheOldOnes)
{
    auto button = makeButton(parent);
    button->setImages(ButtonImages{columnPicture(kW, kH, 10), nullptr, nullptr});
    EXPECT_THROW(button->setImages(10015, 9, 0), SystemErrorException);
    EXPECT_EQ(qRed(grabOf(*button).pixel(7, 9)), 10);
}

// Mode 0 shows the first set and mode 1 the other set. Mode 2, after mode 1, still shows the pause
// set. Repeating a mode changes nothing, and mode() returns whatever was set.
TEST_F(ImageButtonTest, PlayButtonSwapsOnlyWhenTheShownSetChanges)
{
    constexpr int kPlay = 40, kPause = 80;
    PlayButton button(&parent, 0, 0, kW, kH);
    button.setImages(ButtonImages{columnPicture(kW, kH, kPlay), nullptr, nullptr});
    button.setOtherImages(ButtonImages{columnPicture(kW, kH, kPause), nullptr, nullptr});
    const struct {
        int mode;
        int red;
    } steps[] = {{0, kPlay}, {1, kPause}, {1, kPause}, {2, kPause}, {0, kPlay}, {0, kPlay}};
    for (const auto& s : steps) {
        button.setMode(s.mode);
        EXPECT_EQ(button.mode(), s.mode);
        EXPECT_EQ(qRed(grabOf(button).pixel(7, 9)), s.red) << "mode " << s.mode;
    }
}

// After loadPauseImages, mode 1 must paint exactly kPauseNormalImage drawn at the origin of a 40 x
// 40 image, and it must differ from the play grab.
TEST_F(ImageButtonTest, PlayButtonLoadsThePausePictures)
{
    PlayButton button(&parent, 0, 0, 40, 40);
    button.setImages(10015, 10016, 10017);
    button.loadPauseImages();
    const QImage play = grabOf(button);
    button.setMode(1);
    const QImage pause = grabOf(button);
    EXPECT_NE(play, pause);

    QImage expected(40, 40, QImage::Format_RGB32);
    QPainter painter(&expected);
    AlphaImage(PlayButton::kPauseNormalImage).drawAt(painter, 0, 0);
    painter.end();
    EXPECT_EQ(pause, expected);
}

} // namespace
