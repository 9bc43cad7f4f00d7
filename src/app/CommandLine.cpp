// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QDir>
#include <QUrl>

std::optional<QString> startFileArgument(const QStringList& arguments, const QString& workingFolder)
{
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith('-')))
            continue;
        if (argument.startsWith(QStringLiteral("file:"))) {
            argument = QUrl(argument).toLocalFile();
            if (argument.isEmpty())
                continue;
        }
        return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
    }
    return std::nullopt;
}
