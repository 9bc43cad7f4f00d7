// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The temporary files this process is writing right now, so that a
// termination signal does not leave them behind. A SIGINT, SIGTERM or SIGHUP
// whose action is still the default one (it would end the program, as in
// kvr-tool) first removes them, then ends the program as before; a program
// with handlers of its own calls removeTemporaryFilesAndEnd from them.

// Remembers a temporary file by its native path; the slot to forget it by,
// or -1 when it cannot be remembered (too long a path, too many at once).
int rememberTemporaryFile(const char* nativePath);
void forgetTemporaryFile(int slot);

// Unlinks every remembered file. Safe inside a signal handler.
void removeTemporaryFilesNow();
// For a handler of signal `number` that decides to end the program: removes
// the files, then lets the signal's default action end the program once the
// handler returns. Safe inside a signal handler.
void removeTemporaryFilesAndEnd(int number);
