// SPDX-License-Identifier: GPL-3.0-or-later
// A small damaged recording whose many sound gaps, each within the picture
// grid, once added up to 2 GB of sound: opening it (index, sound file, the
// sound player's open and first two buffers) must stay quick and small.
// Run it in its own process for the peak RSS to be its own:
//   kvr-bench --benchmark_filter=BM_OpenManySoundGaps

#include "imaging/ImageCodecs.h"
#include "playback/FakeWaveOutDevice.h"
#include "playback/WaveAudioPlayer.h"
#include "recording/ILoadingProgress.h"
#include "recording/RecordingWriter.h"
#include "recording/VideoArchive.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <sys/resource.h>

namespace {

constexpr int kSoundRecords = 160;
constexpr std::uint32_t kGapMs = 1'071'000; // just under the 30000-slot grid

const QString& manyGapsRecording()
{
    static const QString path = [] {
        const QString p = QDir::tempPath() + "/kvr-bench-many-sound-gaps-v1.DAT";
        RecordingWriter writer({});
        const auto jpeg = encodeJpeg(*Image::create(16, 12), 50);
        for (int i = 0; i < 28; ++i) {
            RecordingWriter::PictureFields fields;
            fields.counter = static_cast<std::uint32_t>(36 * i);
            writer.addPicture(jpeg, fields);
        }
        const std::vector<std::uint8_t> samples(4096, 0x90);
        for (int i = 0; i < kSoundRecords; ++i)
            writer.addSound(static_cast<std::uint32_t>(i) * kGapMs, samples);
        writer.save(p);
        return p;
    }();
    return path;
}

void BM_OpenManySoundGaps(benchmark::State& state)
{
    SilentLoadingProgress progress;
    VideoArchive archive;
    WaveAudioPlayer player(nullptr, std::make_unique<FakeWaveOutDevice>());
    const QString& path = manyGapsRecording();
    for (auto _ : state) {
        archive.open(path, progress);
        player.open(archive.soundFilePath());
        player.playFrom(0);
        player.close();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1 << 20);
    state.counters["wav_bytes"] = static_cast<double>(QFileInfo(archive.soundFilePath()).size() - 44);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_OpenManySoundGaps)->Unit(benchmark::kMillisecond);

} // namespace
