// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// The SHA-256 of a whole file as 64 lower-case hex digits (what sha256sum
// prints), or nothing when the file cannot be read to its end.
std::optional<QString> sha256OfFile(const QString& path);
