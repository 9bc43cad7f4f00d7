// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "export/TelemetryCsv.h"
#include "recording/VideoArchive.h"

int telemetryCommand(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return kExitUsage;
    VideoArchive archive;
    // A recording that cannot be read throws out of here to main, before any CSV is written.
    openRecording(archive, arguments[0]);
    const QByteArray csv = telemetryCsv(archive);
    // The CSV bytes go to stdout exactly as produced, with no line added after them.
    std::fwrite(csv.constData(), 1, static_cast<std::size_t>(csv.size()), stdout);
    return kExitOk;
}
