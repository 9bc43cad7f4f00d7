// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "ToolOutput.h"

#include "restore/CardRestore.h"
#include "text/TextTable.h"

#include <QFileInfo>

namespace {

// The viewer is installed beside this tool.
QString viewerPath()
{
    // /proc/self/exe is the Linux link to the running program; the folder of its target is where
    // the viewer is looked for.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath() + QStringLiteral("/kvr-viewer");
}

} // namespace

int restoreCommand(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return kExitUsage;
    CardRestoreRequest request;
    request.cardFolder = arguments[0];
    request.programPath = viewerPath();
    // Flags after DIR come in any order. --archive takes the next word as its file; with no word
    // left, or with any unknown word, the call is wrong arguments. A repeated --archive keeps the
    // last file.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--standard-settings"))
            request.standardSettings = true;
        else if (arguments[i] == QStringLiteral("--archive") && i + 1 < arguments.size())
            request.archivePath = arguments[++i];
        else
            return kExitUsage;
    }
    // DIR is checked before anything is written, so a wrong folder fails with exit code 1 and no
    // restore is attempted.
    if (!QFileInfo(request.cardFolder).isDir()) {
        printLine(stderr, resourceText(TextId::FolderNotSelectable));
        return kExitFailure;
    }

    const QStringList failures = restoreCardFiles(request);
    if (failures.isEmpty()) {
        printLine(stdout, resourceText(TextId::CardRestored));
        return kExitOk;
    }
    // The summary goes to stdout and each reason, one per line, to stderr.
    printLine(stdout, resourceText(TextId::SomeFilesNotWritten));
    for (const QString& failure : failures)
        printLine(stderr, failure);
    return kExitFailure;
}
