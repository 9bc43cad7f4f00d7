// SPDX-License-Identifier: GPL-3.0-or-later
#include "RestoreCommand.h"

#include "ToolOutput.h"

#include "restore/CardRestore.h"
#include "text/TextTable.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

// The viewer is installed beside this tool.
QString viewerPath()
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath() + QStringLiteral("/kvr-viewer");
}

} // namespace

int restoreCommand(int argc, char** argv)
{
    if (argc < 3)
        return kExitUsage;
    CardRestoreRequest request;
    request.cardFolder = QFile::decodeName(argv[2]);
    request.programPath = viewerPath();
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--standard-settings") == 0)
            request.standardSettings = true;
        else if (std::strcmp(argv[i], "--archive") == 0 && i + 1 < argc)
            request.archivePath = QFile::decodeName(argv[++i]);
        else
            return kExitUsage;
    }
    if (!QFileInfo(request.cardFolder).isDir()) {
        printLine(stderr, resourceText(TextId::FolderNotSelectable));
        return kExitFailure;
    }

    const QStringList failures = restoreCardFiles(request);
    if (failures.isEmpty()) {
        printLine(stdout, resourceText(TextId::CardRestored));
        return kExitOk;
    }
    printLine(stdout, resourceText(TextId::SomeFilesNotWritten));
    for (const QString& failure : failures)
        printLine(stderr, failure);
    return kExitFailure;
}
