// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts the calling thread behind everything else on the machine: it gets the
// processor only when no other thread wants it and the disk only when no
// other reader waits. Work done there never delays a picture or the sound.
// Where the system refuses, the thread keeps its priority.
void lowerCallingThreadPriority();
