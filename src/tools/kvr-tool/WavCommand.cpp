// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "export/EvidenceFile.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"

#include <QFile>

int wavCommand(const QStringList& arguments)
{
    if (arguments.size() != 2)
        return kExitUsage;
    const QString& out = arguments[1];
    VideoArchive archive;
    openRecording(archive, arguments[0]);
    // The callback receives the open evidence file and reports whether it copied the whole sound
    // file. An empty sound path, a file that will not open, or a short write each make it return
    // false, and the && order stops at the first of these.
    writeEvidenceFile(out, {arguments[0]}, TextId::SoundNotWritten, [&archive](QIODevice& file) {
        QFile wav(archive.soundFilePath());
        return !archive.soundFilePath().isEmpty() && wav.open(QIODevice::ReadOnly) &&
               file.write(wav.readAll()) == wav.size();
    });
    return kExitOk;
}
