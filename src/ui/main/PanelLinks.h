// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/panels/PictureSoundTarget.h"
#include "ui/panels/Transport.h"

class MainWindow;

// What the two control panels talk to. They see only their narrow
// interfaces; the main window's player and opening answer.

// The transport bar's view of the player, and its steps to other files and
// dates, which go through the opening.
class PlayerTransport : public ITransport {
public:
    explicit PlayerTransport(MainWindow& window) : window_(window) {}

    PlayerStates::State state() const override;
    int currentFrame() const override;
    const IVideoInfo* info() const override;
    bool hasAdjacentFile(bool previous) const override;
    bool hasAdjacentDate(bool previous) const override;

    void playFrom(int frame) override;
    void resume() override;
    void pause() override;
    void seek(int frame) override;
    void openAdjacentFile(bool previous) override;
    void openAdjacentDate(bool previous) override;

private:
    MainWindow& window_;
};

// The picture and sound panel's volume and brightness go to the player (the
// picture shown changes at once); its open button runs the open command.
class PictureSoundControl : public IPictureSoundTarget {
public:
    explicit PictureSoundControl(MainWindow& window) : window_(window) {}

    void setVolume(int volume) override;
    void setBrightness(double gamma) override;
    void openFileRequested() override;

private:
    MainWindow& window_;
};
