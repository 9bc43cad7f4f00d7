// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class VideoArchive;

// The telemetry of an open recording as CSV, one row per slot: frame, local
// time (ISO 8601 with its offset from UTC, as every evidence file writes it;
// empty when the slot has none), G values, speed, event mark (1 or 0). What
// insurers ask for beside the pictures.
QByteArray telemetryCsv(const VideoArchive& archive);

// Writes that table to `path` as writeEvidenceFile does, never over a file
// of `keep`. Raises ExportException (TelemetryNotWritten).
void saveTelemetryCsv(const VideoArchive& archive, const QString& path, const QStringList& keep);
