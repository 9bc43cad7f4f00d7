// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// `kvr-viewer [FILE]`: the file to open on start, made absolute against
// `workingFolder` (the program leaves its working folder at start). The
// first argument that is not an option counts ("--" ends the options); a
// file: URL stands for its local path.
std::optional<QString> startFileArgument(const QStringList& arguments, const QString& workingFolder);
