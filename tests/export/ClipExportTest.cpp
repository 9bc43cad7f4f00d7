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
#include "files/FileWriteException.h"
#include "support/Outcome.h"
#include "support/SmallTmpfs.h"
#include "support/WriteFaults.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>
#include <unistd.h>

using namespace exportkit;

namespace {

// 6007, and below it the file and why.
QString notWritten(const QString& path, const QString& reason)
{
    // The message is two parts joined by a newline: the headline text, then whatever fileAndReason
    // makes of the path and the reason. The refusal and full-disk tests compare whole messages
    // against it.
    return resourceText(TextId::ClipNotWritten) + '\n' + fileAndReason(path, reason);
}

// Recording length in seconds. At 28 frames a second the shared recording holds 4 * 28 = 112
// slots.
constexpr int kSeconds = 4;
// One frame period, about 0.0357 s. Durations read back by ffprobe are allowed to miss by at most
// this much.
constexpr double kFramePeriod = 1.0 / 28;

// An absent `to` stands for the end of the recording. The fields go into ClipExportRequest in the
// order source, target, from, to.
ClipExportRequest request(const QString& source, const QString& target, double from = 0,
                          std::optional<double> to = std::nullopt)
{
    return ClipExportRequest{source, target, from, to};
}

class ClipExportTest : public ::testing::Test {
protected:
    // The recording is built once per suite, not once per test. It lives in the suite's own
    // folder, so exports into each test's `out` never share a folder with it.
    static void SetUpTestSuite()
    {
        folder_ = new TempDir;
        recording_ = new QString(demoRecording(folder_->path(), kSeconds));
    }
    static void TearDownTestSuite()
    {
        // The path is deleted before the folder that holds the file it names.
        delete recording_;
        delete folder_;
    }

    // Each test opens its own archive on the shared recording. Its pictures and sound are the
    // reference the clips are compared with.
    void SetUp() override
    {
        SilentLoadingProgress progress;
        archive.open(*recording_, progress);
    }

    // Exports the shared recording into this test's `out` folder under `name`. The seconds are
    // passed through unchanged.
    ClipExportResult exportTo(const QString& name, double from = 0, std::optional<double> to = std::nullopt)
    {
        SilentExportProgress progress;
        return exportClip(request(*recording_, out.file(name), from, to), progress);
    }

    // Returns the first stream of the given codec_type. If there is none, it records a non-fatal
    // failure and returns an empty object, so later field checks fail on defaults instead of
    // crashing.
    static QJsonObject stream(const QJsonObject& probed, const QString& type)
    {
        for (const QJsonValue s : probed[QStringLiteral("streams")].toArray())
            if (s[QStringLiteral("codec_type")].toString() == type)
                return s.toObject();
        ADD_FAILURE() << "no " << type.toStdString() << " stream";
        return {};
    }

    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // An unreadable manifest parses to an empty object.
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
    // 4 s at 28 frames a second gives 112 slots.
    ASSERT_EQ(slotCount, kSeconds * 28);
    // The second name has an upper-case extension. Both names must yield the same streams,
    // pictures and sound.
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
        // nb_read_frames comes back from ffprobe as a string, hence the conversion before
        // comparing with the slot count.
        EXPECT_EQ(video[QStringLiteral("nb_read_frames")].toString().toInt(), slotCount);
        const QJsonObject sound = stream(probed, QStringLiteral("audio"));
        EXPECT_EQ(sound[QStringLiteral("codec_name")].toString(), QStringLiteral("pcm_u8"));
        EXPECT_EQ(sound[QStringLiteral("sample_rate")].toString(), QStringLiteral("13183"));
        EXPECT_EQ(sound[QStringLiteral("channels")].toInt(), 1);
        const double duration = probed[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
        // 112 frames at 28 per second should probe as 4 s, within one frame period.
        EXPECT_NEAR(duration, kSeconds, kFramePeriod);

        const std::vector<QByteArray> pictures = clipPictures(result.clipPath, out.file(QStringLiteral("frames")));
        ASSERT_EQ(pictures.size(), std::size_t(slotCount));
        // ASSERT stops at the first differing slot, so a broken clip reports one slot instead of
        // all 112.
        for (int i = 0; i < slotCount; ++i)
            ASSERT_EQ(pictures[std::size_t(i)], jpegOf(archive, i)) << "slot " << i;
        // The sound must match the archive's samples exactly, not just in length.
        EXPECT_EQ(clipSound(result.clipPath), wavSamples(archive));

        const QJsonObject manifest = manifestOf(result);
        EXPECT_EQ(manifest[QStringLiteral("sourceSha256")].toString(), sha256Of(*recording_));
        EXPECT_EQ(manifest[QStringLiteral("clipSha256")].toString(), sha256Of(result.clipPath));
        EXPECT_EQ(manifest[QStringLiteral("recordingStart")].toString(), QStringLiteral("2026-11-20T08:15:00+09:00"));
        EXPECT_EQ(manifest[QStringLiteral("lastFrameTime")].toString(), QStringLiteral("2026-11-20T08:15:03+09:00"));
        // A request with no range counts as the whole recording in the manifest.
        EXPECT_TRUE(manifest[QStringLiteral("wholeRecording")].toBool());
        EXPECT_EQ(manifest[QStringLiteral("repeatedFrames")].toInt(), 0);
    }
    // The clip carries its provenance itself too.
    const QJsonObject tags = probe(out.file(QStringLiteral("clip.mkv")))[QStringLiteral("format")][QStringLiteral("tags")].toObject();
    // The Matroska clip is probed again after the loop. Its own tags must name the same source
    // hash as the manifest.
    EXPECT_EQ(tags[QStringLiteral("SOURCE_SHA256")].toString(), sha256Of(*recording_));
    // The tag holds the bare file name of the recording, with no folder.
    EXPECT_EQ(tags[QStringLiteral("SOURCE_FILE")].toString(), QStringLiteral("0001_001.DAT"));
}

TEST_F(ClipExportTest, RangeCarriesItsSlotsAndTheSoundThePlayerPlaysForThem)
{
    // 1.0 s is where slot 1.0 * 28 = 28 starts. 2.5 s is where slot 2.5 * 28 = 70 starts, which is
    // excluded. That leaves 42 frames.
    const ClipExportResult result = exportTo(QStringLiteral("range.mkv"), 1.0, 2.5);
    constexpr int kFirst = 28, kEnd = 70;
    EXPECT_EQ(result.frames, kEnd - kFirst);

    const QJsonObject probed = probe(result.clipPath);
    // 42 frames at 28 per second give 1.5 s.
    EXPECT_NEAR(probed[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble(), 1.5, kFramePeriod);
    const std::vector<QByteArray> pictures = clipPictures(result.clipPath, out.file(QStringLiteral("frames")));
    ASSERT_EQ(pictures.size(), std::size_t(kEnd - kFirst));
    for (int i = kFirst; i < kEnd; ++i)
        ASSERT_EQ(pictures[std::size_t(i - kFirst)], jpegOf(archive, i)) << "slot " << i;

    // The player starts the sound of slot s at sample trunc(13183 * trunc(s * 1000 / 28) / 1000).
    const qsizetype firstSample = 13183 * 1000 / 1000, endSample = 13183 * 2500 / 1000;
    // The integer arithmetic gives firstSample 13183 and endSample 32957500 / 1000 = 32957. The
    // clip must carry exactly the 19774 samples between them.
    EXPECT_EQ(clipSound(result.clipPath), wavSamples(archive).mid(firstSample, endSample - firstSample));
    const QJsonObject manifest = manifestOf(result);
    EXPECT_FALSE(manifest[QStringLiteral("wholeRecording")].toBool());
    // firstFrameTime is the time of slot 28, one second after the recording's start.
    EXPECT_EQ(manifest[QStringLiteral("firstFrameTime")].toString(), QStringLiteral("2026-11-20T08:15:01+09:00"));
}

// A picture whose stored marker is damaged yields nothing; its slot shows the
// picture before it, and the manifest counts it.
TEST_F(ClipExportTest, SlotWithoutAPictureRepeatsThePreviousOne)
{
    // Slot 10 has a neighbour on each side, so both the repeat and the recovery after it can be
    // checked.
    constexpr int kDamaged = 10;
    // The damage goes into a copy, leaving the shared recording untouched for the other tests.
    std::vector<std::uint8_t> bytes = fixture::readFile(*recording_);
    // XOR with 0xFF changes the byte whatever its value. The position comes from the undamaged
    // archive, so it points at the first block of slot 10.
    bytes[static_cast<std::size_t>(archive.slotAt(kDamaged)->blockPositions[0])] ^= 0xFF; // version byte
    const QString damaged = out.file(QStringLiteral("0001_002.DAT"));
    fixture::writeFile(damaged, bytes);

    SilentExportProgress progress;
    // This request exports the whole damaged copy into an AVI.
    const ClipExportResult result = exportClip(request(damaged, out.file(QStringLiteral("clip.avi"))), progress);
    EXPECT_EQ(result.repeatedFrames, 1);
    const std::vector<QByteArray> pictures = clipPictures(result.clipPath, out.file(QStringLiteral("frames")));
    // The damaged slot still takes its place, so the frame count equals the slot count.
    ASSERT_EQ(pictures.size(), std::size_t(archive.slotCount()));
    // `archive` was opened on the undamaged recording. Slot 9's clean picture is what slot 10 must
    // repeat.
    EXPECT_EQ(pictures[kDamaged], jpegOf(archive, kDamaged - 1));
    // The slot after the damage shows its own picture again.
    EXPECT_EQ(pictures[kDamaged + 1], jpegOf(archive, kDamaged + 1));
}

// The source is hashed while the clip is written and its hash filled into
// the clip's tags afterwards; the clip is hashed while it is synced. What the
// manifest and the tags say is what hashing the files on their own says.
TEST_F(ClipExportTest, ManifestAndTagsNameTheHashesOfTheFilesAsWritten)
{
    // Hashed once and reused for all four cases.
    const QString sourceSha = sha256Of(*recording_);
    const struct {
        QString name;
        double from;
        std::optional<double> to;
        QString comment;  // the comment tag's key as ffprobe shows it
        bool ownTag;      // the container keeps SOURCE_SHA256 too
    } cases[] = {
        {QStringLiteral("whole.mkv"), 0, std::nullopt, QStringLiteral("COMMENT"), true},
        {QStringLiteral("range.mkv"), 1.0, 2.5, QStringLiteral("COMMENT"), true},
        {QStringLiteral("whole.avi"), 0, std::nullopt, QStringLiteral("comment"), false},
        {QStringLiteral("range.avi"), 1.0, 2.5, QStringLiteral("comment"), false},
    };
    // Each combination of container and range is checked separately.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ClipExportResult result = exportTo(c.name, c.from, c.to);
        const QJsonObject manifest = manifestOf(result);
        EXPECT_EQ(manifest[QStringLiteral("sourceSha256")].toString(), sourceSha);
        EXPECT_EQ(manifest[QStringLiteral("clipSha256")].toString(), sha256Of(result.clipPath));
        // The hash in the returned result must match both the manifest and a fresh hash of the
        // file on disk.
        EXPECT_EQ(result.clipSha256, sha256Of(result.clipPath));

        const QJsonObject tags = probe(result.clipPath)[QStringLiteral("format")][QStringLiteral("tags")].toObject();
        const QString comment = tags[c.comment].toString();
        // The surrounding " sha256=" and trailing space make sure the whole hash is present as one
        // field, not just a prefix.
        EXPECT_TRUE(comment.contains(QStringLiteral(" sha256=") + sourceSha + ' ')) << comment.toStdString();
        // Only the Matroska cases expect a separate SOURCE_SHA256 tag.
        if (c.ownTag) {
            EXPECT_EQ(tags[QStringLiteral("SOURCE_SHA256")].toString(), sourceSha);
        }
        // 64 characters is the length of a hex SHA-256. A run of 64 slashes left in the bytes
        // means a hash was never filled in.
        EXPECT_FALSE(bytesOf(result.clipPath).contains(QByteArray(64, '/'))) << "a placeholder left in the clip";
    }
}

TEST_F(ClipExportTest, CancelledOrFailedExportLeavesNothing)
{
    // While the recording is opened, while it is copied (and hashed), and
    // at the last picture.
    for (const int percent : {10, 50, 95}) {
        // The progress object cancels once the export reaches `percent`.
        CancellingProgress cancelling(percent);
        const ClipExportResult cancelled =
            exportClip(request(*recording_, out.file(QStringLiteral("c.mkv"))), cancelling);
        EXPECT_TRUE(cancelled.cancelled) << percent;
        // Progress must never have reported completion.
        EXPECT_LT(cancelling.highest, 100) << percent;
        // Cancellation must leave the output folder empty, with no partial clip and no manifest.
        EXPECT_TRUE(filesIn(out.path()).isEmpty()) << percent << ": " << filesIn(out.path()).join(' ').toStdString();
    }

    // The "missing" folder does not exist, so opening the target fails with ENOENT.
    const QString missing = out.file(QStringLiteral("missing/c.mkv"));
    const struct {
        const char* what;
        QString target;
        double from;
        std::optional<double> to;
        QString text;
    } failures[] = {
        {"no such folder", missing, 0, std::nullopt, notWritten(missing, systemErrorText(ENOENT))},
        {"mp4 cannot hold the sound", out.file(QStringLiteral("c.mp4")), 0, std::nullopt,
         resourceText(TextId::UnsupportedClipType)},
        {"range past the end", out.file(QStringLiteral("c.mkv")), kSeconds, kSeconds + 1.0,
         resourceText(TextId::BadExportRange)},
        {"empty range", out.file(QStringLiteral("c.mkv")), 2, 2.0, resourceText(TextId::BadExportRange)},
    };
    // Each refused request must give its exact message and leave nothing behind.
    for (const auto& f : failures) {
        SilentExportProgress progress;
        EXPECT_EQ(failureOf([&] { exportClip(request(*recording_, f.target, f.from, f.to), progress); }), f.text)
            << f.what;
        EXPECT_TRUE(filesIn(out.path()).isEmpty()) << f.what;
    }
}

// Every write, sync, close and rename of the clip and of its manifest made to
// fail in turn: the export says so, and the folder holds what it held before,
// byte for byte, an earlier clip of the same name included.
TEST_F(ClipExportTest, AFailureAtAnyCallOfEitherFileLeavesTheFolderAsItWas)
{
    const QString clip = out.file(QStringLiteral("clip.mkv"));
    // The export is run once to list its faults. Each fault is then injected in turn in the loop
    // below.
    const std::vector<writefaults::Fault> faults = writefaults::faultsOf([&] { exportTo(QStringLiteral("clip.mkv")); });
    const auto count = [&](WriteStep step) {
        return std::count_if(faults.begin(), faults.end(), [step](const auto& f) { return f.step == step; });
    };
    // More than two writes are expected: the clip's writes first, then the manifest's.
    ASSERT_GT(count(WriteStep::Write), 2) << "the clip's writes, then the manifest's";
    // Two renames: one for the clip and one for the manifest.
    ASSERT_EQ(count(WriteStep::Rename), 2);

    // Earlier files already sit under both names the export would use. The manifest name is the
    // clip path plus ".json".
    const QByteArray oldClip = "an earlier clip", oldManifest = "{}";
    writeBytes(clip, oldClip);
    writeBytes(clip + ".json", oldManifest);
    for (const writefaults::Fault& fault : faults) {
        SCOPED_TRACE(fault.name());
        const writefaults::Injected injected(fault);
        // Every fault must surface as a failure of the export, not as a silent partial result.
        const QString text = failureOf([&] { exportTo(QStringLiteral("clip.mkv")); });
        // Only the start and end of the message are fixed. The middle depends on fault.step, and
        // each step's expected reason comes from writefaults::errorFor.
        EXPECT_TRUE(text.startsWith(resourceText(TextId::ClipNotWritten) + '\n' + QDir::toNativeSeparators(clip)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith('\n' + systemErrorText(writefaults::errorFor(fault.step)))) << text.toStdString();
        // No temporary or extra file may remain beside the two earlier ones.
        EXPECT_EQ(filesIn(out.path()), (QStringList{"clip.mkv", "clip.mkv.json"}));
        // A failure at the manifest, after the clip was complete, must still leave the earlier
        // clip's bytes in place.
        EXPECT_EQ(bytesOf(clip), oldClip);
        EXPECT_EQ(bytesOf(clip + ".json"), oldManifest);
    }
}

// The source is never replaced, whatever name the target gives it: the
// export is refused before anything is written.
TEST_F(ClipExportTest, ASourceUnderAnyNameIsRefusedAndLeftAlone)
{
    // A copy of the recording acts as the source, so every kind of link is made inside one folder.
    const QString source = out.file(QStringLiteral("same.mkv"));
    ASSERT_TRUE(QFile::copy(*recording_, source));
    const QString sourceSha = sha256Of(source);
    // QFile::link makes a symbolic link. It is wrapped in a lambda so each use can also check that
    // the link was created.
    const auto link = [&](const QString& name) {
        const QString path = out.file(name);
        EXPECT_TRUE(QFile::link(source, path));
        return path;
    };
    const QString hardLink = out.file(QStringLiteral("hard.mkv"));
    // POSIX link() makes a hard link, a second name for the same file, and returns 0 on success.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString symbolic = link(QStringLiteral("link.mkv"));
    // A symbolic link under the manifest name that the target j.mkv would produce. The clip name
    // itself is free, so the manifest is the only way back to the source.
    link(QStringLiteral("j.mkv.json"));
    // The folder's listing before any attempt. After every attempt it must be unchanged.
    const QStringList before = filesIn(out.path());

    const struct {
        const char* what;
        QString target;
        QString refused; // the file named in the message
    } cases[] = {
        {"the source itself", source, source},
        {"a hard link to it", hardLink, hardLink},
        {"a link to it", symbolic, symbolic},
        {"a manifest name that links to it", out.file(QStringLiteral("j.mkv")), out.file(QStringLiteral("j.mkv.json"))},
    };
    // The source always stays the same. Only the target changes, and the message must name the
    // file that would have overwritten it.
    for (const auto& c : cases) {
        SilentExportProgress progress;
        EXPECT_EQ(failureOf([&] { exportClip(request(source, c.target), progress); }),
                  notWritten(c.refused, resourceText(TextId::TargetIsSource)))
            << c.what;
        // The source's bytes, not just its name, must survive.
        EXPECT_EQ(sha256Of(source), sourceSha) << c.what;
        EXPECT_EQ(filesIn(out.path()), before) << c.what;
    }
}

// A real full disk where the clip still fits and its manifest does not: the
// export says so and leaves neither.
TEST_F(ClipExportTest, ADiskThatFillsAtTheManifestLeavesNothing)
{
    // A throwaway export measures the clip's size. Its clip and manifest are removed before the
    // small disk is mounted over the folder.
    const qint64 clipSize = QFileInfo(exportTo(QStringLiteral("measure.mkv")).clipPath).size();
    QFile::remove(out.file(QStringLiteral("measure.mkv")));
    QFile::remove(out.file(QStringLiteral("measure.mkv.json")));
    constexpr qint64 kPage = 4096;
    // The clip size is rounded up to whole 4096-byte pages and given in KiB. A 10000-byte clip
    // gives 3 pages, which is 12288 bytes or 12 KiB. The clip fits, but the manifest does not.
    const SmallTmpfs disk(out.path(), static_cast<int>((clipSize + kPage - 1) / kPage * kPage / 1024));
    // Without root the mount fails, and the test is skipped rather than passed.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString clip = out.file(QStringLiteral("clip.mkv"));
    EXPECT_EQ(failureOf([&] { exportTo(QStringLiteral("clip.mkv")); }),
              notWritten(clip + ".json", systemErrorText(ENOSPC)));
    // The clip that fitted must be gone as well.
    EXPECT_TRUE(filesIn(out.path()).isEmpty()) << filesIn(out.path()).join(' ').toStdString();
}

TEST(ClipExport, RecordingWithoutPicturesHasNothingToExport)
{
    const TempDir dir;
    const QString soundOnly = dir.file(QStringLiteral("0001_001.DAT"));
    // The recording holds sound blocks only, with no picture.
    fixture::writeFile(soundOnly, RecordingFileBuilder().sound(1000, std::vector<std::uint8_t>(4096, 0x90)).bytes);
    SilentExportProgress progress;
    // A plain try block checks for ExportException in particular, not just any failure.
    try {
        exportClip(request(soundOnly, dir.file(QStringLiteral("c.mkv"))), progress);
        ADD_FAILURE() << "no failure";
    } catch (const ExportException& e) {
        EXPECT_EQ(e.message(), resourceText(TextId::NoPictureToExport));
    }
    // The source file must be the only entry left in the folder.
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
        {3.0, 100 / 28.0, 84, 100}, // to the very end
    };
    for (const auto& c : cases) {
        // With 100 slots, slot s starts at s / 28 s. A slot is selected when its start is at or
        // after `from` and before `to`. From 0.01 s to 1.01 s, slot 0 starts at 0 and is out, slot
        // 28 starts at 1.0 and is in, and slot 29 starts at about 1.036 and is out, giving 1 to
        // 29.
        const SlotRange r = slotRangeForSeconds(c.from, c.to, 100);
        EXPECT_EQ(r.from, c.first) << c.from;
        EXPECT_EQ(r.to, c.end) << c.from;
    }

    // Ends outside the recording (100 slots: 3.57 s) or not numbers at all;
    // the huge ones once wrapped round to the whole recording.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // NaN compares false with everything, so it has to be refused explicitly as well.
    const double nan = std::nan("");
    const struct {
        double from;
        std::optional<double> to;
    } refused[] = {
        {1e18, std::nullopt}, {5e18, std::nullopt}, {1e19, std::nullopt}, {1e308, std::nullopt},
        {kInfinity, std::nullopt}, {-kInfinity, std::nullopt}, {nan, std::nullopt}, {-1, std::nullopt},
        {3.58, std::nullopt}, {0, 3.58}, {0, 1e19}, {0, 1e308}, {0, kInfinity}, {0, nan}, {0, -1e19}, {2, 1},
    };
    // An absent `to` is printed as -0.5 in the failure message.
    for (const auto& r : refused)
        EXPECT_EQ(failureOf([&] { slotRangeForSeconds(r.from, r.to, 100); }), resourceText(TextId::BadExportRange))
            << r.from << " to " << r.to.value_or(-0.5);
}

// Under the sanitizer build this is also a memory-safety check of the export.
TEST(ClipExport, DamagedRecordingsExportOrFailCleanly)
{
    // Each mutated file is derived from this one clean recording.
    const std::vector<std::uint8_t> clean = damaged::cleanRecording();
    const TempDir dir;
    const QString source = dir.file(QStringLiteral("0001_001.DAT"));
    const QString clip = dir.file(QStringLiteral("clip.mkv"));
    // A fixed seed makes the same damaged files appear on every run.
    std::mt19937 rng(20261213);
    int exported = 0;
    constexpr int kFiles = 150;
    for (int n = 0; n < kFiles; ++n) {
        // Each round starts from the clean bytes, so the damage never builds up from round to
        // round.
        std::vector<std::uint8_t> bytes = clean;
        damaged::mutate(bytes, rng);
        fixture::writeFile(source, bytes);
        SilentExportProgress progress;
        try {
            // A recording that exports must give one frame per slot that the archive itself finds.
            const ClipExportResult result = exportClip(request(source, clip), progress);
            ++exported;
            SilentLoadingProgress opening;
            VideoArchive archive;
            archive.open(source, opening);
            EXPECT_EQ(result.frames, archive.slotCount()) << "file " << n;
            // The outputs are removed so the folder check below holds for the next round.
            QFile::remove(clip);
            QFile::remove(result.manifestPath);
        } catch (const Exception&) {
        }
        // Whether the export succeeded or threw, only the source may remain.
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("0001_001.DAT")}) << "file " << n;
    }
    // More than 75 of the 150 files must export, so the mutations cannot simply make every export
    // fail.
    EXPECT_GT(exported, kFiles / 2);
}

} // namespace
