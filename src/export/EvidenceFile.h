// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// Writes one evidence file (a snapshot, a telemetry table) through a
// FileReplacement: `write` fills the device and answers whether it could.
// A target that is one of `keep` under any name is refused before anything
// is written. Any failure raises ExportException: the text `headline`, and
// below it the file and the system's reason where there is one.
void writeEvidenceFile(const QString& path, const QStringList& keep, int headline,
                       const std::function<bool(QIODevice&)>& write);
