// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ShareExport.h"

#include "errors/Exception.h"
#include "export/EvidenceTime.h"
#include "export/ExportException.h"
#include "export/ExportProgress.h"
#include "export/ExportReading.h"
#include "export/Sha256.h"
#include "export/ShareFrames.h"
#include "export/ShareWriter.h"
#include "files/FileReplacement.h"
#include "files/FileWriteException.h"
#include "imaging/Yuv420.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"
#include "text/JsonWriter.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace {

using RecordingFormat::soundSampleAtSlot;

// Share of the progress bar for each step: opening, reading the sound,
// encoding; hashing the copy takes the rest.
constexpr int kOpenedPercent = 10;
// The encoding fills the bar from 15 to 97.
constexpr int kStartedPercent = 15;
// The last 3 percent cover waiting for both hashes and writing the manifest.
constexpr int kEncodedPercent = 97;

// The same note goes into the copy's comment tag and the manifest, so each names the source as the
// evidence.
constexpr char kViewingCopyNote[] =
    "A re-encoded viewing copy: its pictures and sound are not the recording's own bytes. The lossless export "
    "(kvr-tool export, File > Export as Video...) of the source is the evidence.";

// The suffix is compared without case: "clip.MP4" is accepted, while "clip.mkv" and a name without
// a suffix are not.
bool isMp4Name(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0;
}

// range.to is one past the last slot. That is why the last frame's time is read at range.to - 1.
// Seconds are slots divided by kSlotsPerSecond.
QByteArray manifest(const QString& sourceName, const VideoArchive& archive, const ShareExportResult& r)
{
    JsonWriter json(JsonWriter::Layout::Indented);
    json.beginObject()
        .field("sourceFile", sourceName)
        .field("sourceSha256", r.sourceSha256)
        .field("copyFile", QFileInfo(r.copyPath).fileName())
        .field("copySha256", r.copySha256)
        .field("fromSlot", r.range.from)
        .field("toSlot", r.range.to)
        .field("fromSeconds", static_cast<double>(r.range.from) / RecordingFormat::kSlotsPerSecond)
        .field("toSeconds", static_cast<double>(r.range.to) / RecordingFormat::kSlotsPerSecond)
        .field("firstFrameTime", isoDateTimeWithOffset(archive.slotAt(r.range.from)->time))
        .field("lastFrameTime", isoDateTimeWithOffset(archive.slotAt(r.range.to - 1)->time))
        .field("frames", r.range.count())
        .field("framesPerSecond", RecordingFormat::kSlotsPerSecond)
        .field("repeatedFrames", r.repeatedFrames)
        .field("viewingCopy", QString::fromLatin1(kViewingCopyNote))
        .field("exportedAt", isoDateTimeWithOffset(QDateTime::currentSecsSinceEpoch()))
        .endObject();
    // The JSON text ends with a newline.
    return QByteArray::fromStdString(json.text() + '\n');
}

// Reports the share of the encoding done; false once the user cancels.
class EncodingProgress {
public:
    EncodingProgress(IExportProgress& progress, int frames) : progress_(progress), frames_(frames) {}
    bool framesDone(int done)
    {
        // With 410 frames, after 205 of them the bar shows 15 + 82*205/410 = 56. The last frame
        // gives 97.
        const int percent = kStartedPercent + (kEncodedPercent - kStartedPercent) * done / frames_;
        // Progress is shown, and cancel asked about, only when the percent changes. At most 83
        // values occur (15..97) however many frames there are.
        if (percent == reported_)
            return true;
        reported_ = percent;
        progress_.showExportProgress(percent);
        return !progress_.exportCancelled();
    }

private:
    IExportProgress& progress_;
    int frames_;
    int reported_ = -1;
};

ShareExportResult exportInto(const ShareExportRequest& request, IExportProgress& progress)
{
    // Both files are set up with the source in their keep list, so neither the copy nor
    // "<target>.json" can take the recording's place.
    FileReplacement copy(request.target, {request.source});
    FileReplacement manifestFile(request.target + QStringLiteral(".json"), {request.source});

    ShareExportResult result;
    VideoArchive archive;
    // On a cancel during the opening, neither file is finished.
    if (!openForExport(archive, request.source, progress, kOpenedPercent)) {
        result.cancelled = true;
        return result;
    }
    result.range = slotRangeForSeconds(request.fromSeconds, request.toSeconds, archive.slotCount());
    const SlotRange range = result.range;
    ShareFrames frames(archive, range);
    // A range without a picture size stops the export before any hashing or encoding begins.
    if (frames.frameSize().isEmpty())
        failExport(TextId::NoPictureToExport);

    // The source is hashed while the copy is encoded: the encoder leaves
    // a core idle now and then. A cancel or failure stops it.
    BackgroundSha256 sourceSha(request.source);
    progress.showExportProgress(kStartedPercent);

    // The copy ends with its last picture: the sound stops there too.
    const std::int64_t firstSample = soundSampleAtSlot(range.from);
    // The sound is read from the first slot's sample up to range.to's. soundSamples clamps the end
    // to the data it has.
    const std::optional<QByteArray> sound = soundSamples(archive, firstSample, soundSampleAtSlot(range.to));
    const auto* samples = sound ? reinterpret_cast<const std::uint8_t*>(sound->constData()) : nullptr;
    // Without sound, sampleCount is 0, so no frame's slice passes `end > begin` and writeSound is
    // never called.
    const std::int64_t sampleCount = sound ? sound->size() : 0;

    ShareLayout layout;
    layout.width = frames.frameSize().width();
    layout.height = frames.frameSize().height();
    layout.withSound = sound.has_value();
    layout.writtenFile = copy.temporaryPath();
    const QString sourceName = QFileInfo(request.source).fileName();
    layout.tags = {{QStringLiteral("title"), sourceName},
                   {QStringLiteral("comment"), QString::fromLatin1(kViewingCopyNote)}};
    try {
        ShareWriter writer(copy, layout);
        EncodingProgress encoding(progress, range.count());
        // frames.next() delivers the range's frames in order, one for each pass.
        for (int i = range.from; i < range.to; ++i) {
            const ShareFrames::Frame& frame = frames.next();
            copyYuv420(frame.planes, writer.nextFrame(), frames.frameSize());
            writer.encodeFrame(frame.keyFrame);
            if (frame.repeated)
                ++result.repeatedFrames;

            // Each frame gets the sound between its slot and the next one, measured from
            // firstSample and clamped to the data. For example, if slots i and i+1 start at
            // samples 4800 and 6400 and firstSample is 4800, the frame gets the sound from 0 to
            // 1600.
            const std::int64_t begin = soundSampleAtSlot(i) - firstSample;
            const std::int64_t end = std::min(soundSampleAtSlot(i + 1) - firstSample, sampleCount);
            if (end > begin)
                writer.writeSound(samples + begin, static_cast<std::size_t>(end - begin));

            copy.checkWrites(); // a full disk stops the encoding at once
            // The count passed is the frames encoded so far, from 1 up to range.count().
            if (!encoding.framesDone(i + 1 - range.from)) {
                result.cancelled = true;
                return result; // the unfinished copy goes with `copy`
            }
        }
        writer.finish();
    } catch (const ExportException&) {
        copy.checkWrites(); // the system's reason, when a write failed
        throw;
    }
    // Every byte of the copy is written: it is hashed from the page cache on
    // the other core while this one waits for the sync.
    BackgroundSha256 copySha(copy.temporaryPath());
    // The copy's hash thread already has its path when finish() runs, and its result is read only
    // after finish() returns.
    copy.finish();

    // This waits for the source hash. A failed hash raises ShareCopyNotWritten here, outside the
    // encoding's try.
    result.sourceSha256 = sourceSha.result(TextId::ShareCopyNotWritten);
    result.copyPath = copy.target();
    result.copySha256 = copySha.result(TextId::ShareCopyNotWritten);
    // The manifest is written only once both hashes are known, because it records them.
    manifestFile.write(manifest(sourceName, archive, result));
    manifestFile.finish();
    // Both files are finished before this call, which is given them together.
    replaceAllOrNone({&copy, &manifestFile});
    result.manifestPath = manifestFile.target();
    progress.showExportProgress(100);
    return result;
}

} // namespace

ShareExportResult exportShareCopy(const ShareExportRequest& request, IExportProgress& progress)
{
    // The suffix is checked before anything is opened or hashed.
    if (!isMp4Name(request.target))
        failExport(TextId::UnsupportedShareCopyType);
    try {
        return exportInto(request, progress);
    } catch (const FileWriteException& e) {
        throw ExportException(underHeadline(resourceText(TextId::ShareCopyNotWritten), e));
    }
}
