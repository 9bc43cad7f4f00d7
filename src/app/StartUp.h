// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recording/RecordingFormat.h"

#include <QString>
#include <optional>

// The data version written as hexadecimal text (text 5087, "0402"), read
// with strtol's rules: leading white space, a sign and "0x" are accepted;
// nothing when no digit was used or the value is above 0xFFFF.
std::optional<RecordingFormat::Version> parseDataVersion(const QString& text);

// What the operating system check found. Linux has no Windows version
// numbers: the check only warns when the system cannot be identified.
enum class SystemCheck { Supported, Unidentified };
SystemCheck checkOperatingSystem();

// The exit code of a command line the viewer cannot take.
constexpr int kExitUsage = 2;

// The whole program: the command line, start-up, the event loop and the
// outermost guard. Returns the exit code: 0 after a normal close (and after
// --help or --version), 1 after a fatal error, kExitUsage for an unknown option.
int runViewer(int argc, char** argv);
