// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "recording/VideoArchive.h"

#include <QFile>

int wavCommand(const QStringList& arguments)
{
    if (arguments.size() != 2)
        return kExitUsage;
    const QString& out = arguments[1];
    VideoArchive archive;
    openRecording(archive, arguments[0]);
    QFile::remove(out);
    if (archive.soundFilePath().isEmpty() || !QFile::copy(archive.soundFilePath(), out))
        return cannotWrite(out);
    return kExitOk;
}
