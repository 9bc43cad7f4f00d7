// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kvr-tool settings show|set|reset DIR ...: the card's settings files read
// and written through the same code as the viewer's dialogs. Returns the
// exit code; `argv[0]` is "settings".
int settingsCommand(int argc, char** argv);
