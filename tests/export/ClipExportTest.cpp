// SPDX-License-Identifier: GPL-3.0-or-later
// Clips are checked from outside: ffprobe and ffmpeg read them back, and
// every picture and sample is compared with what the archive restores.

#include "ExportTestKit.h"

#include "errors/Exception.h"
#include "export/ClipExport.h"
#include "export/ExportException.h"
#include "resources/ResourceIds.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "support/DamagedRecordings.h"
#include "support/RecordingFileBuilder.h"
#include "support/TempDir.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

using namespace exportkit;

namespace {

constexpr int kSeconds = 4;
constexpr double kFramePeriod = 1.0 / 28;

ClipExportRequest request(const QString& source, const QString& target, double from = 0,
                          std::optional<double> to = std::nullopt)
{
    return ClipExportRequest{source, target, from, to};
}

class ClipExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempDir;
        recording_ = new QString(demoRecording(folder_->path(), kSeconds));
    }
    static void TearDownTestSuite()
    {
        delete recording_;
        delete folder_;
    }

    void SetUp() override
    {
        SilentLoadingProgress progress;
        archive.open(*recording_, progress);
    }

    ClipExportResult exportTo(const QString& name, double from = 0, std::optional<double> to = std::nullopt)
    {
        SilentExportProgress progress;
        return exportClip(request(*recording_, out.file(name), from, to), progress);
    }

    static QJsonObject stream(const QJsonObject& probed, const QString& type)
    {
        for (const QJsonValue s : probed[QStringLiteral("streams")].toArray())
            if (s[QStringLiteral("codec_type")].toString() == type)
                return s.toObject();
        ADD_FAILURE() << "no " << type.toStdString() << " stream";
        return {};
    }

    static QJsonObject manifestOf(const ClipExportResult& result)
    {
        QFile file(result.manifestPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static TempDir* folder_;
    static QString* recording_;
    VideoArchive archive;
    TempDir out;
};

TempDir* ClipExportTest::folder_ = nullptr;
QString* ClipExportTest::recording_ = nullptr;

TEST_F(ClipExportTest, WholeRecordingIsCopiedBitForBitIntoEitherContainer)
{
    const int slotCount = archive.slotCount();
    ASSERT_EQ(slotCount, kSeconds * 28);
    for (const QString& name : {QStringLiteral("clip.mkv"), QStringLiteral("clip.AVI")}) {
        SCOPED_TRACE(name.toStdString());
        const ClipExportResult result = exportTo(name);
        EXPECT_EQ(result.frames, slotCount);

        const QJsonObject probed = probe(result.clipPath);
        const QJsonObject video = stream(probed, QStringLiteral("video"));
        EXPECT_EQ(video[QStringLiteral("codec_name")].toString(), QStringLiteral("mjpeg"));
        EXPECT_EQ(video[QStringLiteral("width")].toInt(), 640);
        EXPECT_EQ(video[QStringLiteral("height")].toInt(), 480);
        EXPECT_EQ(video[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("28/1"));
        EXPECT_EQ(video[QStringLiteral("nb_read_frames")].toString().toInt(), slotCount);
        const QJsonObject sound = stream(probed, QStringLiteral("audio"));
        EXPECT_EQ(sound[QStringLiteral("codec_name")].toString(), QStringLiteral("pcm_u8"));
        EXPECT_EQ(sound[QStringLiteral("sample_rate")].toString(), QStringLiteral("13183"));
        EXPECT_EQ(sound[QStringLiteral("channels")].toInt(), 1);
        const double duration = probed[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
        EXPECT_NEAR(duration, kSeconds, kFramePeriod);

        const std::vector<QByteArray> pictures = clipPictures(result.clipPath, out.file(QStringLiteral("frames")));
        ASSERT_EQ(pictures.size(), std::size_t(slotCount));
        for (int i = 0; i < slotCount; ++i)
            ASSERT_EQ(pictures[std::size_t(i)], jpegOf(archive, i)) << "slot " << i;
        EXPECT_EQ(clipSound(result.clipPath), wavSamples(archive));

        const QJsonObject manifest = manifestOf(result);
        EXPECT_EQ(manifest[QStringLiteral("sourceSha256")].toString(), sha256Of(*recording_));
        EXPECT_EQ(manifest[QStringLiteral("clipSha256")].toString(), sha256Of(result.clipPath));
        EXPECT_EQ(manifest[QStringLiteral("recordingStart")].toString(), QStringLiteral("2026-11-20T08:15:00+09:00"));
        EXPECT_EQ(manifest[QStringLiteral("lastFrameTime")].toString(), QStringLiteral("2026-11-20T08:15:03+09:00"));
        EXPECT_TRUE(manifest[QStringLiteral("wholeRecording")].toBool());
        EXPECT_EQ(manifest[QStringLiteral("repeatedFrames")].toInt(), 0);
    }
    // The clip carries its provenance itself too.
    const QJsonObject tags = probe(out.file(QStringLiteral("clip.mkv")))[QStringLiteral("format")][QStringLiteral("tags")].toObject();
    EXPECT_EQ(tags[QStringLiteral("SOURCE_SHA256")].toString(), sha256Of(*recording_));
    EXPECT_EQ(tags[QStringLiteral("SOURCE_FILE")].toString(), QStringLiteral("0001_001.DAT"));
}

TEST_F(ClipExportTest, RangeCarriesItsSlotsAndTheSoundThePlayerPlaysForThem)
{
    const ClipExportResult result = exportTo(QStringLiteral("range.mkv"), 1.0, 2.5);
    constexpr int kFirst = 28, kEnd = 70;
    EXPECT_EQ(result.frames, kEnd - kFirst);

    const QJsonObject probed = probe(result.clipPath);
    EXPECT_NEAR(probed[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble(), 1.5, kFramePeriod);
    const std::vector<QByteArray> pictures = clipPictures(result.clipPath, out.file(QStringLiteral("frames")));
    ASSERT_EQ(pictures.size(), std::size_t(kEnd - kFirst));
    for (int i = kFirst; i < kEnd; ++i)
        ASSERT_EQ(pictures[std::size_t(i - kFirst)], jpegOf(archive, i)) << "slot " << i;

    // The player starts the sound of slot s at sample trunc(13183 * trunc(s * 1000 / 28) / 1000).
    const qsizetype firstSample = 13183 * 1000 / 1000, endSample = 13183 * 2500 / 1000;
    EXPECT_EQ(clipSound(result.clipPath), wavSamples(archive).mid(firstSample, endSample - firstSample));
    const QJsonObject manifest = manifestOf(result);
    EXPECT_FALSE(manifest[QStringLiteral("wholeRecording")].toBool());
    EXPECT_EQ(manifest[QStringLiteral("firstFrameTime")].toString(), QStringLiteral("2026-11-20T08:15:01+09:00"));
}

// A picture whose stored marker is damaged yields nothing; its slot shows the
// picture before it, and the manifest counts it.
TEST_F(ClipExportTest, SlotWithoutAPictureRepeatsThePreviousOne)
{
    constexpr int kDamaged = 10;
    std::vector<std::uint8_t> bytes = fixture::readFile(*recording_);
    bytes[static_cast<std::size_t>(archive.slotAt(kDamaged)->blockPositions[0])] ^= 0xFF; // version byte
    const QString damaged = out.file(QStringLiteral("0001_002.DAT"));
    fixture::writeFile(damaged, bytes);

    SilentExportProgress progress;
    const ClipExportResult result = exportClip(request(damaged, out.file(QStringLiteral("clip.avi"))), progress);
    EXPECT_EQ(result.repeatedFrames, 1);
    const std::vector<QByteArray> pictures = clipPictures(result.clipPath, out.file(QStringLiteral("frames")));
    ASSERT_EQ(pictures.size(), std::size_t(archive.slotCount()));
    EXPECT_EQ(pictures[kDamaged], jpegOf(archive, kDamaged - 1));
    EXPECT_EQ(pictures[kDamaged + 1], jpegOf(archive, kDamaged + 1));
}

TEST_F(ClipExportTest, CancelledOrFailedExportLeavesNothing)
{
    CancellingProgress cancelling(50);
    const ClipExportResult cancelled = exportClip(request(*recording_, out.file(QStringLiteral("c.mkv"))), cancelling);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(filesIn(out.path()).isEmpty()) << filesIn(out.path()).join(' ').toStdString();

    const struct {
        const char* what;
        QString target;
        double from;
        std::optional<double> to;
        int text;
    } failures[] = {
        {"no such folder", out.file(QStringLiteral("missing/c.mkv")), 0, std::nullopt, TextId::ClipNotWritten},
        {"mp4 cannot hold the sound", out.file(QStringLiteral("c.mp4")), 0, std::nullopt, TextId::UnsupportedClipType},
        {"range past the end", out.file(QStringLiteral("c.mkv")), kSeconds, kSeconds + 1.0, TextId::BadExportRange},
        {"empty range", out.file(QStringLiteral("c.mkv")), 2, 2.0, TextId::BadExportRange},
    };
    for (const auto& f : failures) {
        SilentExportProgress progress;
        try {
            exportClip(request(*recording_, f.target, f.from, f.to), progress);
            ADD_FAILURE() << f.what << ": no failure";
        } catch (const ExportException& e) {
            EXPECT_EQ(e.message(), resourceText(f.text)) << f.what;
        }
        EXPECT_TRUE(filesIn(out.path()).isEmpty()) << f.what;
    }
}

TEST(ClipExport, RecordingWithoutPicturesHasNothingToExport)
{
    const TempDir dir;
    const QString soundOnly = dir.file(QStringLiteral("0001_001.DAT"));
    fixture::writeFile(soundOnly, RecordingFileBuilder().sound(1000, std::vector<std::uint8_t>(4096, 0x90)).bytes);
    SilentExportProgress progress;
    try {
        exportClip(request(soundOnly, dir.file(QStringLiteral("c.mkv"))), progress);
        ADD_FAILURE() << "no failure";
    } catch (const ExportException& e) {
        EXPECT_EQ(e.message(), resourceText(TextId::NoPictureToExport));
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("0001_001.DAT")});
}

TEST(ClipExport, SecondsSelectTheSlotsStartingInTheRange)
{
    const struct {
        double from;
        std::optional<double> to;
        int first, end;
    } cases[] = {
        {0, std::nullopt, 0, 100},
        {0, 1.0, 0, 28},        // 1 s is where slot 28 starts
        {0.01, 1.01, 1, 29},    // a slot that started before `from` is out
        {3.0, 99.0, 84, 100},   // clipped at the end
    };
    for (const auto& c : cases) {
        const SlotRange r = slotRangeForSeconds(c.from, c.to, 100);
        EXPECT_EQ(r.from, c.first) << c.from;
        EXPECT_EQ(r.to, c.end) << c.from;
    }
    EXPECT_THROW(slotRangeForSeconds(-1, std::nullopt, 100), ExportException);
    EXPECT_THROW(slotRangeForSeconds(std::nan(""), std::nullopt, 100), ExportException);
}

// Under the sanitizer build this is also a memory-safety check of the export.
TEST(ClipExport, DamagedRecordingsExportOrFailCleanly)
{
    const std::vector<std::uint8_t> clean = damaged::cleanRecording();
    const TempDir dir;
    const QString source = dir.file(QStringLiteral("0001_001.DAT"));
    const QString clip = dir.file(QStringLiteral("clip.mkv"));
    std::mt19937 rng(20261213);
    int exported = 0;
    constexpr int kFiles = 150;
    for (int n = 0; n < kFiles; ++n) {
        std::vector<std::uint8_t> bytes = clean;
        damaged::mutate(bytes, rng);
        fixture::writeFile(source, bytes);
        SilentExportProgress progress;
        try {
            const ClipExportResult result = exportClip(request(source, clip), progress);
            ++exported;
            SilentLoadingProgress opening;
            VideoArchive archive;
            archive.open(source, opening);
            EXPECT_EQ(result.frames, archive.slotCount()) << "file " << n;
            QFile::remove(clip);
            QFile::remove(result.manifestPath);
        } catch (const Exception&) {
        }
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("0001_001.DAT")}) << "file " << n;
    }
    EXPECT_GT(exported, kFiles / 2);
}

} // namespace
