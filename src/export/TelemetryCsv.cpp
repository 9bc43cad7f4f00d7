// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TelemetryCsv.h"

#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"

#include <QDateTime>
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
