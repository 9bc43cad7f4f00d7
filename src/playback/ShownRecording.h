// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class IVideoInfo;

// What the displays that follow the play position read while painting: the
// open recording (none when nothing is open) and the frame on screen. The
// player is that source; tests hand in their own.
class IShownRecording {
public:
    virtual ~IShownRecording() = default;
    virtual const IVideoInfo* info() const = 0;
    virtual int currentFrame() const = 0;
};
