// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportReading.h"

#include "errors/Exception.h"
#include "recording/VideoArchive.h"
#include "recording/WaveFile.h"

#include <algorithm>

std::optional<QByteArray> soundSamples(const VideoArchive& archive, std::int64_t first, std::optional<std::int64_t> end)
{
    if (archive.soundFilePath().isEmpty())
        return std::nullopt;
    try {
        const WaveReader wav(archive.soundFilePath());
        const std::int64_t stop = std::min(end.value_or(wav.dataLength()), wav.dataLength());
        if (first >= stop)
            return QByteArray();
        QByteArray samples(static_cast<qsizetype>(stop - first), Qt::Uninitialized);
        wav.read(first, static_cast<std::size_t>(samples.size()), reinterpret_cast<std::uint8_t*>(samples.data()));
        return samples;
    } catch (const WaveAudioException&) {
        return std::nullopt;
    }
}
