// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/PanelLinks.h"

#include "ui/main/ClientLayout.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordingOpening.h"
#include "ui/video/VideoView.h"

// Each query asks the main window for its player anew at every call, so nothing about the player
// is kept here.
PlayerStates::State PlayerTransport::state() const { return window_.player()->state(); }
int PlayerTransport::currentFrame() const { return window_.player()->currentFrame(); }
const IVideoInfo* PlayerTransport::info() const { return window_.player()->info(); }
bool PlayerTransport::hasAdjacentFile(bool previous) const { return window_.player()->hasAdjacentFile(previous); }
bool PlayerTransport::hasAdjacentDate(bool previous) const { return window_.player()->hasAdjacentDate(previous); }

// These playback commands go to the player directly, without the busy check that seek makes.
void PlayerTransport::playFrom(int frame) { window_.player()->playFrom(frame); }
void PlayerTransport::resume() { window_.player()->resume(); }
void PlayerTransport::pause() { window_.player()->pause(); }
// Refused while a file loads, as the menu commands and the keys are.
void PlayerTransport::seek(int frame)
{
    if (!window_.isBusy())
        window_.player()->seek(frame);
}
// Steps to another file or date go through the window's opening rather than the player, so the
// display resets, the title and the messages follow the step.
void PlayerTransport::openAdjacentFile(bool previous) { window_.opening().openAdjacentFile(previous); }
void PlayerTransport::openAdjacentDate(bool previous) { window_.opening().openAdjacentDate(previous); }

void PictureSoundControl::setVolume(int volume)
{
    window_.player()->sound().setVolume(volume);
}

void PictureSoundControl::setBrightness(double gamma)
{
    // The gamma is applied where the player's picture is drawn, so the video view is repainted
    // here to show the new brightness even while paused.
    window_.player()->gamma().setGamma(gamma);
    window_.clientArea()->videoView()->repaint();
}

void PictureSoundControl::openFileRequested()
{
    // The open button takes the same path as the menu's open command.
    window_.runCommand(MainWindow::OpenCommand);
}
