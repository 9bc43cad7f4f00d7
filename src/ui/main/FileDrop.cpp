// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/FileDrop.h"

#include <QMimeData>
#include <QUrl>

std::optional<QString> droppedDataFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    // Several URLs, or one remote URL, give nothing. The suffix check ignores letter case, so
    // FILE.DAT and file.dat both pass.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    if (!path.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        return std::nullopt;
    return path;
}
