// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of damaged recordings: every one must open or fail cleanly,
// decode what it can, and leave a sound file of bounded size. Run under the
// sanitizer build, this is also a memory-safety check of the reader.

#include "errors/Exception.h"
#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"
#include "support/DamagedRecordings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>

TEST(MutatedRecording, EveryDamagedFileOpensOrFailsCleanlyWithABoundedSoundFile)
{
    const std::vector<std::uint8_t> clean = damaged::cleanRecording();
    const TempDir dir;
    const QString path = dir.file("0001_001.DAT");
    std::mt19937 rng(20261211);
    SilentLoadingProgress progress;
    VideoArchive archive;
    double slowestMs = 0;
    int opened = 0, pictures = 0;

    constexpr int kFiles = 2000;
    for (int n = 0; n < kFiles; ++n) {
        std::vector<std::uint8_t> bytes = clean;
        damaged::mutate(bytes, rng);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        }
        const auto started = std::chrono::steady_clock::now();
        try {
            archive.open(path, progress);
            ++opened;
            // The sound can never outgrow the grid and the 32-bit WAV sizes.
            const qint64 wavSize = QFileInfo(archive.soundFilePath()).size();
            EXPECT_LE(wavSize, qint64{0x7FFFFFFF}) << "file " << n;
            for (int i = 0; i < archive.slotCount(); ++i)
                pictures += archive.readFrame(i) != nullptr;
        } catch (const VideoArchiveException&) {
            EXPECT_EQ(archive.slotCount(), 0);
            EXPECT_TRUE(archive.soundFilePath().isEmpty()) << "a failed open leaves no temporary file";
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        slowestMs = std::max(slowestMs, ms);
    }
    archive.close();
    EXPECT_GT(opened, kFiles / 2);
    EXPECT_GT(pictures, 0);
    RecordProperty("slowest_file_ms", static_cast<int>(slowestMs));
    std::printf("%d of %d damaged files opened, %d pictures decoded, slowest file %.1f ms\n", opened, kFiles,
                pictures, slowestMs);
}
