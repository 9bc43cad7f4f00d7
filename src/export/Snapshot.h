// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class Image;
class VideoArchive;

// A decoded picture as a top-down QImage of the same pixels.
QImage toQImage(const Image& image);

// One slot's picture at its own size, as decoded (no brightness), carrying
// the slot's telemetry as text (PNG tEXt chunks once saved): Source, Frame,
// DateTime, GX, GY, GZ, G, Speed, Event. A null image when the slot yields
// no picture.
QImage snapshotImage(const VideoArchive& archive, const QString& sourceName, int slot);

// Writes `image` as PNG to `path` as writeEvidenceFile does, never over a
// file of `keep`. Raises ExportException (SnapshotNotWritten).
void saveSnapshot(const QImage& image, const QString& path, const QStringList& keep);
