// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TelemetryCsv.h"

#include "export/EvidenceFile.h"
#include "export/EvidenceTime.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"

#include <QIODevice>
#include <cstdio>

// Produces one row per slot, gap-filled slots included, with the slot index as the frame column
// and event as 1 or 0.
QByteArray telemetryCsv(const VideoArchive& archive)
{
    QByteArray csv = "frame,time,gX,gY,gZ,G,speed,event\n";
    for (int i = 0; i < archive.slotCount(); ++i) {
        const FrameRecord& r = *archive.slotAt(i);
        const QByteArray time = isoDateTimeWithOffset(r.time).toLatin1();
        char row[256];
        std::snprintf(row, sizeof row, "%d,%s,%.4f,%.4f,%.4f,%.4f,%d,%d\n", i, time.constData(), r.gX, r.gY, r.gZ,
                      r.gMagnitude, r.speed, r.eventMark == RecordingFormat::kEventMark ? 1 : 0);
        csv += row;
    }
    return csv;
}

void saveTelemetryCsv(const VideoArchive& archive, const QString& path, const QStringList& keep)
{
    const QByteArray csv = telemetryCsv(archive);
    // The callback succeeds only when the whole CSV reached the file; writeEvidenceFile reports
    // failure as TelemetryNotWritten.
    writeEvidenceFile(path, keep, TextId::TelemetryNotWritten,
                      [&csv](QIODevice& file) { return file.write(csv) == csv.size(); });
}
