// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kvr-tool restore DIR [--standard-settings] [--archive FILE.cab]
// The card restore after its questions: DREC.INI back to the standard
// settings only with --standard-settings, the recorder's files from the
// archive the program carries (or FILE.cab), and the viewer beside kvr-tool
// copied onto the card. Returns the exit code: 0 restored, 1 some files not
// written, 2 wrong arguments.
int restoreCommand(int argc, char** argv);
