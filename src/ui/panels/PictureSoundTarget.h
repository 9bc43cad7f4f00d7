// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the picture and sound panel changes: the volume, the brightness of the
// picture shown, and opening a data file. The main window answers.
class IPictureSoundTarget {
public:
    virtual ~IPictureSoundTarget() = default;
    virtual void setVolume(int volume) = 0;
    virtual void setBrightness(double gamma) = 0; // shown at once
    virtual void openFileRequested() = 0;
};
