// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the viewer's command line asks for, read before Qt starts (so that
// --help and --version need no display).
struct ViewerCommandLine {
    enum class Action { Run, Help, Version, Refused };
    Action action = Action::Run;
    // `kvr-viewer [FILE]`: the file to open on start, made absolute against
    // the working folder (the program leaves it at start). The first argument
    // that is not an option counts ("--" ends the options); a file: URL
    // stands for its local path.
    std::optional<QString> startFile;
};

// -h/--help and --version win over everything else; an option that is
// neither ours nor one of Qt's own (-platform NAME, -style=NAME, ...) refuses
// the whole command line.
ViewerCommandLine parseViewerCommandLine(const QStringList& arguments, const QString& workingFolder);

// The usage --help prints, and an unknown option prints on stderr.
QString viewerUsage();
