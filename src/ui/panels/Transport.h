// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/PlayerStates.h"

class IVideoInfo;

// What the transport bar reads and asks for: the player's state and position
// and the steps to other files and dates; the chart seeks through it too.
// The main window answers, and refuses a seek while a file loads.
class ITransport {
public:
    virtual ~ITransport() = default;

    virtual PlayerStates::State state() const = 0;
    virtual int currentFrame() const = 0;
    // The open recording (frame count, event marks); null when closed.
    virtual const IVideoInfo* info() const = 0;
    virtual bool hasAdjacentFile(bool previous) const = 0;
    virtual bool hasAdjacentDate(bool previous) const = 0;

    virtual void playFrom(int frame) = 0;
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void seek(int frame) = 0;
    virtual void openAdjacentFile(bool previous) = 0;
    virtual void openAdjacentDate(bool previous) = 0;
};
