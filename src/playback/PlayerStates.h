// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's states, apart so that panels can name them without the player.
struct PlayerStates {
    enum State { Closed = 0, Playing = 1, Stopped = 2, Paused = 3 };
};
