// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <string_view>

// A name stored in a cabinet, as a path below the folder it is unpacked
// into. The bytes are code page 932 unless the cabinet flags them as UTF-8;
// both are decoded strictly, before the name is split at its backslashes
// (a CP932 character may carry a backslash byte as its second half).
//
// Nothing outside the folder is ever named: an empty name, an absolute one,
// one with a drive letter or a colon, an empty part, "." or ".." parts, or
// bytes that do not decode give no path.
std::optional<QString> cabinetNameToRelativePath(std::string_view storedName, bool utf8);

// A stored name as a message shows it, also one that is refused: decoded as
// above where it can be, byte for byte as Latin-1 where it cannot.
QString cabinetNameForDisplay(std::string_view storedName, bool utf8);
