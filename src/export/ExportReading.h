// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ExportProgress.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

class QString;
class VideoArchive;

// What every export of a recording does while reading it.

// Opens `source` into `archive`, its progress shown as the first
// `sharePercent` of the export's; false when the user stopped the export
// meanwhile. Raises VideoArchiveException for an unreadable recording and
// ExportException (NoPictureToExport) for one without pictures.
bool openForExport(VideoArchive& archive, const QString& source, IExportProgress& progress, int sharePercent);

// The sound the viewer plays for the open recording: the data bytes of its
// WAV from sample `first` up to sample `end` (or to the end when absent).
// Nothing when the recording has no sound file.
std::optional<QByteArray> soundSamples(const VideoArchive& archive, std::int64_t first, std::optional<std::int64_t> end);
