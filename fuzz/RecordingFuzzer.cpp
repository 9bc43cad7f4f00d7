// SPDX-License-Identifier: GPL-3.0-or-later
// Open + readFrame of arbitrary bytes as a recording data file.

#include "errors/Exception.h"
#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

// Reads the input back from a file so the archive goes through the same open path as a recording
// on disk; any exception other than VideoArchiveException escapes and counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/kvr-fuzz-%1.DAT").arg(::getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // The archive object outlives each input, and close() at the end lets the next open start from
    // nothing.
    static VideoArchive archive;
    SilentLoadingProgress progress;
    try {
        archive.open(path, progress);
        // Reads at most the first 64 slots, whatever slotCount claims.
        for (int i = 0; i < archive.slotCount() && i < 64; ++i)
            archive.readFrame(i);
    } catch (const VideoArchiveException&) {
    }
    archive.close();
    return 0;
}
