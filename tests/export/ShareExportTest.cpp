// SPDX-License-Identifier: GPL-3.0-or-later
// Shared copies are checked from outside: ffprobe reads the streams, ffmpeg
// decodes pictures and sound, and both are compared with what the recording
// holds.

#include "ExportTestKit.h"

#include "export/ReadoutBand.h"
#include "export/ShareExport.h"
#include "export/Snapshot.h"
#include "imaging/Image.h"
#include "files/FileWriteException.h"
#include "recording/ILoadingProgress.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"
#include "support/Outcome.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

using namespace exportkit;

namespace {

// Four seconds at 28 slots per second gives the 112 frames the full-range case expects.
constexpr int kSeconds = 4;
// Seconds per slot: 1/28 s, about 35.7 ms. It sets the duration tolerance and turns slot numbers
// into the times passed to `shareTo`.
constexpr double kFramePeriod = 1.0 / RecordingFormat::kSlotsPerSecond;
// The copy's sound rate, which the probe checks as "48000".
constexpr int kCopyRate = 48000;
// Margin by which a band region must match its own row better than a neighbour's.
constexpr double kClearlyNearer = 6.0; // dB

// The band's letters need a GUI application; the tests run offscreen.
void ensureGuiApplication()
{
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives. It
    // is created once, only if no application exists, and never deleted.
    static int argc = 1;
    static char name[] = "kvr-tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}

QString notWritten(const QString& path, const QString& reason)
{
    // The full failure text: the resource line, then the path and the reason on the next line.
    return resourceText(TextId::ShareCopyNotWritten) + '\n' + fileAndReason(path, reason);
}

QJsonObject stream(const QJsonObject& probed, const QString& type)
{
    // Returns the first stream of the given type. ADD_FAILURE does not stop the test, so an empty
    // object is returned and the following field checks fail instead of crashing.
    for (const QJsonValue s : probed[QStringLiteral("streams")].toArray())
        if (s[QStringLiteral("codec_type")].toString() == type)
            return s.toObject();
    ADD_FAILURE() << "no " << type.toStdString() << " stream";
    return {};
}

// The file's top-level MP4 boxes in order.
QStringList topLevelBoxes(const QString& path)
{
    const QByteArray bytes = bytesOf(path);
    QStringList boxes;
    qint64 at = 0;
    // Each box starts with a 4-byte big-endian size and a 4-byte type. A size of 1 means a 64-bit
    // size follows in bytes 8 to 15. Any size below 8, including 0, ends the walk, which also
    // stops endless looping. For example, a box of size 32 at offset 0 moves `at` to 32.
    while (at + 8 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        // `p[0]` is widened to qint64 before the shift by 24, so sizes of 2^31 and above are not
        // lost in int arithmetic.
        qint64 size = (qint64{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        boxes << QString::fromLatin1(bytes.mid(at + 4, 4));
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | p[i];
        }
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

// Every decoded frame of the copy as packed RGB rows.
std::vector<QImage> decodedFrames(const QString& copy, QSize size)
{
    const QByteArray raw = run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", copy, "-map", "0:v", "-f", "rawvideo",
                                                          "-pix_fmt", "rgb24", "-"});
    // rgb24 has 3 bytes per pixel. Frames are cut in whole `frameBytes` steps, and a partial frame
    // at the end is dropped.
    const qsizetype frameBytes = qsizetype{size.width()} * size.height() * 3;
    std::vector<QImage> frames;
    for (qsizetype at = 0; at + frameBytes <= raw.size(); at += frameBytes)
        frames.push_back(QImage(reinterpret_cast<const uchar*>(raw.constData() + at), size.width(), size.height(),
                                size.width() * 3, QImage::Format_RGB888)
                             .copy());
    return frames;
}

// Peak signal to noise of `a` against `b` over `area`, in dB (99 when equal).
double psnr(const QImage& a, const QImage& b, const QRect& area)
{
    // Both images are converted to the same byte layout so the scan lines can be compared channel
    // by channel. `area` must lie inside both images.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double squares = 0;
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int i = area.left() * 3; i < (area.right() + 1) * 3; ++i) {
            const double d = x.constScanLine(row)[i] - y.constScanLine(row)[i];
            squares += d * d;
        }
    // The mean squared error is taken over every channel of every pixel in `area`. For example, an
    // MSE of 65.025 gives 10·log10(65025/65.025) = 30 dB. Equal regions return 99 rather than
    // dividing by zero.
    const double mse = squares / (double(area.width()) * area.height() * 3);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The smallest rectangle holding every pixel in which two bands differ.
QRect differingArea(const QImage& a, const QImage& b)
{
    // Starts as a null QRect. Uniting 1×1 rectangles grows it, and it stays empty when the images
    // are identical, which callers test with `isEmpty`.
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

class ShareExportTest : public ::testing::Test {
protected:
    // The recording is written once and shared by every test in the suite. It is heap-held and
    // deleted in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        ensureGuiApplication();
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
        // Each test opens its own archive on the shared recording. Opening writes the WAV that
        // `wavSamples` reads.
        archive.open(*recording_, progress);
    }

    // Without `to`, the copy runs from `from` seconds to the end of the recording.
    ShareExportResult shareTo(const QString& target, double from = 0, std::optional<double> to = std::nullopt)
    {
        SilentExportProgress progress;
        return exportShareCopy(ShareExportRequest{*recording_, target, from, to}, progress);
    }

    // Scans for the first slot carrying the event mark. Returning 0 after ADD_FAILURE lets the
    // test go on, with the failure recorded.
    int firstEventSlot() const
    {
        for (int i = 0; i < archive.slotCount(); ++i)
            if (archive.slotAt(i)->eventMark == RecordingFormat::kEventMark)
                return i;
        ADD_FAILURE() << "the demo recording has no event";
        return 0;
    }

    static TempDir* folder_;
    static QString* recording_;
    VideoArchive archive;
    // Each test has its own output folder, so `filesIn` sees only that test's files.
    TempDir out;
};

TempDir* ShareExportTest::folder_ = nullptr;
QString* ShareExportTest::recording_ = nullptr;

// What browsers and phones need: H.264 High at level 4.0 or below in 4:2:0,
// a constant 28 frames per second with one frame per slot, AAC-LC mono at
// 48 kHz, the index in front of the media data; and the manifest that tells
// the copy from the evidence.
TEST_F(ShareExportTest, CopyIsStreamableH264AndAacWithOneFramePerSlotAndItsManifest)
{
    const struct {
        double from;
        std::optional<double> to;
        int slotCount;
    } ranges[] = {{0, std::nullopt, kSeconds * RecordingFormat::kSlotsPerSecond}, {1.5, 2.75, 35}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.from);
        // `arg(r.from)` gives "copy-0.mp4" and "copy-1.5.mp4", so the two ranges write to
        // different targets.
        const QString target = out.file(QStringLiteral("copy-%1.mp4").arg(r.from));
        const ShareExportResult result = shareTo(target, r.from, r.to);
        ASSERT_FALSE(result.cancelled);
        EXPECT_EQ(result.range.count(), r.slotCount);

        const QJsonObject probed = probe(target);
        const QJsonObject video = stream(probed, QStringLiteral("video"));
        EXPECT_EQ(video[QStringLiteral("codec_name")].toString(), QStringLiteral("h264"));
        EXPECT_EQ(video[QStringLiteral("profile")].toString(), QStringLiteral("High"));
        EXPECT_LE(video[QStringLiteral("level")].toInt(), 40);
        EXPECT_EQ(video[QStringLiteral("pix_fmt")].toString(), QStringLiteral("yuv420p"));
        EXPECT_EQ(video[QStringLiteral("width")].toInt(), ReadoutBand::kWidth);
        // The picture's 480 rows with the readout band below them.
        EXPECT_EQ(video[QStringLiteral("height")].toInt(), 480 + ReadoutBand::kHeight);
        EXPECT_EQ(video[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("28/1"));
        EXPECT_EQ(video[QStringLiteral("avg_frame_rate")].toString(), QStringLiteral("28/1"));
        // ffprobe reports `nb_read_frames` as a string, and only because `probe` passes
        // `-count_frames`.
        EXPECT_EQ(video[QStringLiteral("nb_read_frames")].toString().toInt(), r.slotCount);
        const QJsonObject sound = stream(probed, QStringLiteral("audio"));
        EXPECT_EQ(sound[QStringLiteral("codec_name")].toString(), QStringLiteral("aac"));
        EXPECT_EQ(sound[QStringLiteral("profile")].toString(), QStringLiteral("LC"));
        EXPECT_EQ(sound[QStringLiteral("sample_rate")].toString(), QStringLiteral("48000"));
        EXPECT_EQ(sound[QStringLiteral("channels")].toInt(), 1);
        const double duration = probed[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
        // The duration must be within one frame period of the slot count; for 35 slots that is
        // 1.25 s ± 1/28 s.
        EXPECT_NEAR(duration, r.slotCount * kFramePeriod, kFramePeriod);

        const QStringList boxes = topLevelBoxes(target);
        // `indexOf` gives −1 for a missing box, so a missing mdat also fails here. The next check
        // rules out a missing moov, which would pass this check as −1.
        EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat"))) << boxes.join(' ').toStdString();
        EXPECT_GE(boxes.indexOf(QStringLiteral("moov")), 0);

        // The manifest sits next to the copy, at the copy's name plus ".json".
        const QJsonObject manifest = QJsonDocument::fromJson(bytesOf(target + ".json")).object();
        EXPECT_EQ(result.manifestPath, target + ".json");
        EXPECT_EQ(manifest[QStringLiteral("sourceFile")].toString(), QStringLiteral("0001_001.DAT"));
        EXPECT_EQ(manifest[QStringLiteral("sourceSha256")].toString(), sha256Of(*recording_));
        EXPECT_EQ(manifest[QStringLiteral("copyFile")].toString(), QFileInfo(target).fileName());
        EXPECT_EQ(manifest[QStringLiteral("copySha256")].toString(), sha256Of(target));
        EXPECT_EQ(manifest[QStringLiteral("fromSlot")].toInt(), result.range.from);
        EXPECT_EQ(manifest[QStringLiteral("toSlot")].toInt(), result.range.to);
        EXPECT_TRUE(manifest[QStringLiteral("viewingCopy")].toString().contains(QStringLiteral("lossless export")));
    }
}

// Around an event, the band each frame carries is the band drawn for its
// own slot's row, and where the next or previous row reads differently,
// the frame shows its own readings there, not its neighbour's.
TEST_F(ShareExportTest, EachFrameCarriesTheBandOfItsOwnTelemetryRow)
{
    // The band check runs from six slots before the event to the slot after the range, so the
    // event must be at slot 7 or later for every neighbour to exist.
    const int event = firstEventSlot();
    const int from = event - 6;
    const QString target = out.file(QStringLiteral("band.mp4"));
    // The end time is excluded, so the twelve frames asserted below are slots event−6 through
    // event+5.
    shareTo(target, from * kFramePeriod, (event + 6) * kFramePeriod);
    const int bandTop = 480;
    const std::vector<QImage> frames = decodedFrames(target, QSize(ReadoutBand::kWidth, bandTop + ReadoutBand::kHeight));
    ASSERT_EQ(frames.size(), 12u);

    const ReadoutBand band;
    int differingNeighbours = 0;
    for (int k = 0; k < static_cast<int>(frames.size()); ++k) {
        SCOPED_TRACE(k);
        const QImage decoded = frames[k].copy(0, bandTop, ReadoutBand::kWidth, ReadoutBand::kHeight);
        const QImage own = band.draw(*archive.slotAt(from + k));
        // 30 dB allows for the loss of encoding while still needing the band drawn for this very
        // slot.
        EXPECT_GE(psnr(decoded, own, own.rect()), 30.0);
        const QImage picture = toQImage(*archive.readFrame(from + k));
        // Compared over the picture's own rectangle, so only the rows above the band count.
        EXPECT_GE(psnr(frames[k], picture, picture.rect()), 30.0) << "the recording's picture above the band";
        for (const int neighbour : {from + k - 1, from + k + 1}) {
            const QImage other = band.draw(*archive.slotAt(neighbour));
            const QRect area = differingArea(own, other);
            if (area.isEmpty())
                continue;
            ++differingNeighbours;
            // Small high-contrast figures lose some sharpness in 4:2:0, but
            // they are far nearer their own row's than the neighbour's.
            const double nearOwn = psnr(decoded, own, area), nearOther = psnr(decoded, other, area);
            // Compared only where the two rows' bands differ; there, the frame must match its own
            // row by more than 6 dB better.
            EXPECT_GT(nearOwn, nearOther + kClearlyNearer) << neighbour << ": " << nearOwn << " against " << nearOther;
        }
    }
    // More than four differing neighbours make sure the comparison above actually ran on real
    // changes.
    EXPECT_GT(differingNeighbours, 4) << "the rows around an event change";
    const QImage eventBand = band.draw(*archive.slotAt(event));
    // The event band must differ from the row before it over more than 100 pixels of width.
    EXPECT_GT(differingArea(eventBand, band.draw(*archive.slotAt(event - 1))).width(), 100) << "the EVENT mark";
}

// The copy's sound is the recording's, resampled: lined up with the source
// samples the player plays from the range's first slot, it matches best
// within a millisecond of no shift at all.
TEST_F(ShareExportTest, SoundIsTheRecordingsAlignedAsThePlayerAlignsIt)
{
    // Slot 14 is half a second into the recording.
    const int from = 14;
    const QString target = out.file(QStringLiteral("sound.mp4"));
    shareTo(target, from * kFramePeriod);
    const QByteArray raw =
        run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", target, "-map", "0:a", "-f", "f32le", "-ac", "1", "-"});
    const auto* copy = reinterpret_cast<const float*>(raw.constData());
    const qsizetype copied = raw.size() / qsizetype{sizeof(float)};
    // The source is one unsigned byte per sample, starting where the player starts for slot
    // `from`.
    const QByteArray source = wavSamples(archive).mid(RecordingFormat::soundSampleAtSlot(from));
    // The copy should hold as many samples as the source, scaled by 48000 over the source rate.
    // The tolerance is one frame period of samples, 48000/28 ≈ 1714.
    const double expected = double(source.size()) * kCopyRate / RecordingFormat::kSoundRate;
    EXPECT_NEAR(double(copied), expected, kCopyRate * kFramePeriod);

    // The source at the copy's rate, by linear interpolation, centred on 0.
    const auto sourceAt = [&](qsizetype n) {
        // Maps a copy sample index to a fractional source index and interpolates. Bytes are
        // centred on 128 and scaled to [−1, 1). Past the end it gives 0, which adds nothing to the
        // sum.
        const double at = double(n) * RecordingFormat::kSoundRate / kCopyRate;
        const auto i = static_cast<qsizetype>(at);
        if (i + 1 >= source.size())
            return 0.0;
        const double a = (quint8(source[i]) - 128) / 128.0, b = (quint8(source[i + 1]) - 128) / 128.0;
        return a + (b - a) * (at - double(i));
    };
    // 480 samples, which is 10 ms at 48 kHz.
    const int maxShift = kCopyRate / 100; // 10 ms either way
    int bestShift = 0;
    double best = -1e300;
    // A cross-correlation over every shift. `n` starts at `maxShift` and stops `maxShift` before
    // the end, so `n + shift` never goes below 0.
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        double sum = 0;
        for (qsizetype n = maxShift; n + maxShift < copied; ++n)
            sum += copy[n] * sourceAt(n + shift);
        if (sum > best) {
            best = sum;
            bestShift = shift;
        }
    }
    // The best shift must be at most 48 samples, which is 1 ms at 48 kHz.
    EXPECT_LE(std::abs(bestShift), kCopyRate / 1000) << bestShift << " samples at 48 kHz";
}

// A cancel, a full disk, a read-only folder, a name that is not .mp4 and a
// target that is the source all leave the folder as it was.
TEST_F(ShareExportTest, CancelFailureOrRefusalLeavesNothingBehind)
{
    // Reports a cancel as soon as progress reaches 50 %. `highest` shows how far the export got
    // before stopping.
    CancellingProgress cancelling(50);
    const ShareExportResult cancelled =
        exportShareCopy(ShareExportRequest{*recording_, out.file(QStringLiteral("c.mp4")), 0, std::nullopt}, cancelling);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_GE(cancelling.highest, 50);
    // After a cancel the output folder must be empty: no partial copy and no manifest.
    EXPECT_TRUE(filesIn(out.path()).isEmpty()) << filesIn(out.path()).join(' ').toStdString();

    // A name not ending in .mp4 is refused with the unsupported-type text.
    EXPECT_EQ(failureOf([&] { shareTo(out.file(QStringLiteral("c.mkv"))); }),
              resourceText(TextId::UnsupportedShareCopyType));
    const QString sourceLink = out.file(QStringLiteral("source.mp4"));
    // A symbolic link named like a copy but pointing at the recording must be refused as the
    // source itself. Afterwards only the link remains.
    ASSERT_TRUE(QFile::link(*recording_, sourceLink));
    EXPECT_EQ(failureOf([&] { shareTo(sourceLink); }), notWritten(sourceLink, resourceText(TextId::TargetIsSource)));
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("source.mp4")});
    // The link is removed so it is not left in the output folder.
    QFile::remove(sourceLink);

    const QString full = out.file(QStringLiteral("full"));
    const QString readOnly = out.file(QStringLiteral("readonly"));
    QDir().mkpath(full);
    QDir().mkpath(readOnly);
    const SmallTmpfs fullDisk(full, 64);
    const SmallTmpfs readOnlyDisk(readOnly, 64, true);
    // Without a mount, the disk cases cannot run, so the rest of the test is skipped.
    if (!fullDisk.mounted() || !readOnlyDisk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const struct {
        QString target;
        int error;
    } cases[] = {{full + "/c.mp4", ENOSPC}, {readOnly + "/c.mp4", EROFS}};
    for (const auto& c : cases) {
        const QString text = failureOf([&] { shareTo(c.target); });
        EXPECT_TRUE(text.startsWith(resourceText(TextId::ShareCopyNotWritten))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(systemErrorText(c.error))) << text.toStdString();
        // The target's folder must stay empty after the failure: nothing partial, no manifest.
        EXPECT_TRUE(filesIn(QFileInfo(c.target).path()).isEmpty()) << c.target.toStdString();
    }
}

} // namespace
