#include "export/TelemetryCsv.h"

#include "export/EvidenceFile.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"

#include <QDateTime>
#include <QIODevice>
#include <cstdio>

namespace {

QByteArray localIsoTime(std::int64_t seconds)
{
    if (seconds == 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(seconds).toString(Qt::ISODate).toLatin1();
}

} // namespace

QByteArray telemetryCsv(const VideoArchive& archive)
{
    QByteArray csv = "frame,time,gX,gY,gZ,G,speed,event\n";
    for (int i = 0; i < archive.slotCount(); ++i) {
        const FrameRecord& r = *archive.slotAt(i);
        char row[256];
        std::snprintf(row, sizeof row, "%d,%s,%.4f,%.4f,%.4f,%.4f,%d,%d\n", i, localIsoTime(r.time).constData(), r.gX,
                      r.gY, r.gZ, r.gMagnitude, r.speed, r.eventMark == RecordingFormat::kEventMark ? 1 : 0);
        csv += row;
    }
    return csv;
}

void saveTelemetryCsv(const VideoArchive& archive, const QString& path, const QStringList& keep)
{
    const QByteArray csv = telemetryCsv(archive);
    writeEvidenceFile(path, keep, TextId::TelemetryNotWritten,
                      [&csv](QIODevice& file) { return file.write(csv) == csv.size(); });
}
