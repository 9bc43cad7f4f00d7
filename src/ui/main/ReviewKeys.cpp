// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ReviewKeys.h"

#include "playback/ReviewSteps.h"
#include "recording/VideoInfo.h"
#include "ui/framework/ErrorRouter.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordingOpening.h"

#include <QApplication>
#include <QShortcut>

// The size 15 must match the header's declaration; a Shift combination is its own entry, bound to
// its own action.
const ReviewKeys::Binding ReviewKeys::kBindings[15] = {
    {Qt::Key_Space, Action::PlayPause},
    {Qt::Key_Left, Action::FrameBack},
    {Qt::Key_Right, Action::FrameForward},
    {Qt::SHIFT | Qt::Key_Left, Action::LongBack},
    {Qt::SHIFT | Qt::Key_Right, Action::LongForward},
    {Qt::Key_Home, Action::FirstFrame},
    {Qt::Key_End, Action::LastFrame},
    {Qt::Key_E, Action::NextEvent},
    {Qt::SHIFT | Qt::Key_E, Action::PreviousEvent},
    {Qt::Key_PageUp, Action::PreviousFile},
    {Qt::Key_PageDown, Action::NextFile},
    {Qt::CTRL | Qt::Key_O, Action::Open},
    {Qt::Key_BracketLeft, Action::Slower},
    {Qt::Key_BracketRight, Action::Faster},
    {Qt::Key_Backspace, Action::NormalSpeed},
};

ReviewKeys::ReviewKeys(MainWindow& window) : QObject(&window), window_(window)
{
    for (const Binding& binding : kBindings) {
        // Each shortcut is parented to the window, so it is deleted with it; WindowShortcut makes
        // it fire only while that window is active.
        auto* shortcut = new QShortcut(QKeySequence(binding.key), &window);
        shortcut->setContext(Qt::WindowShortcut);
        // A held key steps on; it never toggles playback or reopens the chooser.
        shortcut->setAutoRepeat(binding.action != Action::PlayPause && binding.action != Action::Open);
        // The action is captured by value, so each lambda keeps its own action rather than
        // referring to the loop's binding; run is called through routeErrorsVoid.
        connect(shortcut, &QShortcut::activated, this,
                [this, action = binding.action] { routeErrorsVoid([&] { run(action); }); });
    }
}

void ReviewKeys::run(Action action)
{
    // The loading code services events, so a key can arrive in the middle
    // of an open; a modal dialog may be up without owning the main window.
    if (window_.isBusy() || QApplication::activeModalWidget())
        return;
    // Open is handled before the player is read, so it works with nothing open.
    if (action == Action::Open) {
        window_.runCommand(MainWindow::OpenCommand);
        return;
    }
    VideoPlayer& player = *window_.player();
    switch (action) { // the speed is kept for the files to come, so it changes with none open too
    case Action::Slower:
        // The speed change goes through the window, so whatever the window does with a new speed
        // applies to key presses too.
        return window_.setPlaybackSpeed(player.speed().slower());
    case Action::Faster:
        return window_.setPlaybackSpeed(player.speed().faster());
    case Action::NormalSpeed:
        return window_.setPlaybackSpeed(PlaybackSpeed());
    default:
        break;
    }
    const IVideoInfo* info = player.info();
    // Every action below needs an open recording; with none, the key does nothing.
    if (!info || player.state() == VideoPlayer::Closed)
        return;
    const int current = player.currentFrame();
    switch (action) {
    case Action::PlayPause: // as the transport's play button
        if (player.state() == VideoPlayer::Playing)
            player.pause();
        else if (player.state() == VideoPlayer::Paused)
            player.resume();
        else
            player.playFrom(current);
        return;
    case Action::FrameBack:
        // No range check is made here: FrameBack at frame 0 passes -1, and the player's showFrame
        // gets it as it is.
        return showFrame(current - 1);
    case Action::FrameForward:
        return showFrame(current + 1);
    case Action::LongBack:
        return showFrame(current - ReviewSteps::kLongStepFrames);
    case Action::LongForward:
        return showFrame(current + ReviewSteps::kLongStepFrames);
    case Action::FirstFrame:
        return showFrame(0);
    case Action::LastFrame:
        // The last frame is frameCount - 1: 300 frames give frame 299.
        return showFrame(info->frameCount() - 1);
    case Action::NextEvent:
    case Action::PreviousEvent:
        // adjacentEvent gives no frame when there is no event in that direction, and the user
        // hears a beep instead.
        if (const auto event = ReviewSteps::adjacentEvent(*info, current, action == Action::PreviousEvent))
            showFrame(*event);
        else
            QApplication::beep();
        return;
    case Action::PreviousFile:
    case Action::NextFile:
        // Going through the opening brings its pause, display resets and messages.
        window_.opening().openAdjacentFile(action == Action::PreviousFile);
        return;
    // These were handled above; they are listed so the switch names every Action.
    case Action::Open:
    case Action::Slower:
    case Action::Faster:
    case Action::NormalSpeed:
        return;
    }
}

void ReviewKeys::showFrame(int frame)
{
    window_.player()->showFrame(frame);
}
