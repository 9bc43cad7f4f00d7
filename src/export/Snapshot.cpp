// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/Snapshot.h"

#include "export/EvidenceFile.h"
#include "export/EvidenceTime.h"
#include "export/ExportException.h"
#include "resources/ResourceIds.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "text/TextTable.h"

#include <QBuffer>
#include <QImageWriter>
#include <cstring>

namespace {

// Four fixed decimals: 1.5 becomes "1.5000", and 0.00004 becomes "0.0000".
QString number(double g)
{
    return QString::number(g, 'f', 4);
}

} // namespace

// Output row y comes from memory row height − 1 − y, so with 480 rows the top scanline is memory
// row 479.
QImage toQImage(const Image& image)
{
    QImage picture(image.width(), image.height(), QImage::Format_RGB32);
    // Image rows are stored bottom-up.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.scanLine(y), image.memoryRow(image.height() - 1 - y),
                    static_cast<std::size_t>(image.stride()));
    return picture;
}

QImage snapshotImage(const VideoArchive& archive, const QString& sourceName, int slot)
{
    const std::unique_ptr<Image> image = archive.readFrame(slot);
    // The image is null when the slot's picture cannot be read. The slot itself must be in range,
    // because slotAt is dereferenced without a check.
    if (!image)
        return {};
    QImage picture = toQImage(*image);
    const FrameRecord& r = *archive.slotAt(slot);
    // QImageWriter stores these keys as PNG text chunks.
    picture.setText(QStringLiteral("Source"), sourceName);
    picture.setText(QStringLiteral("Frame"), QString::number(slot));
    picture.setText(QStringLiteral("DateTime"), isoDateTimeWithOffset(r.time));
    picture.setText(QStringLiteral("GX"), number(r.gX));
    picture.setText(QStringLiteral("GY"), number(r.gY));
    picture.setText(QStringLiteral("GZ"), number(r.gZ));
    picture.setText(QStringLiteral("G"), number(r.gMagnitude));
    picture.setText(QStringLiteral("Speed"), QString::number(r.speed));
    // Only the exact kEventMark value counts as an event; any other value gives "0".
    picture.setText(QStringLiteral("Event"), r.eventMark == RecordingFormat::kEventMark ? QStringLiteral("1")
                                                                                        : QStringLiteral("0"));
    return picture;
}

void saveSnapshot(const QImage& image, const QString& path, const QStringList& keep)
{
    if (image.isNull())
        throw ExportException(resourceText(TextId::SnapshotNotWritten));
    // Encoded in memory first: Qt's PNG writer leaks its row buffer when
    // the device fails under it, and a full card is what we must expect.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // A PNG encoding failure is raised before any file is opened.
    if (!QImageWriter(&buffer, "png").write(image))
        throw ExportException(resourceText(TextId::SnapshotNotWritten));
    // The write counts as done only when every encoded byte reached the file.
    writeEvidenceFile(path, keep, TextId::SnapshotNotWritten, [&encoded](QIODevice& file) {
        return file.write(encoded) == encoded.size();
    });
}
