// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the evidence commands need to know of the recording in the viewer;
// they read the file again themselves and never touch the player.
struct OpenRecording {
    QString path;        // empty when no recording is open
    int shownFrame = -1; // the slot whose picture is on screen, -1 without one
};
