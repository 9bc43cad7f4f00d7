// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ClipExport.h"

#include "errors/Exception.h"
#include "export/ClipWriter.h"
#include "export/EvidenceTime.h"
#include "export/ExportReading.h"
#include "export/ExportException.h"
#include "export/ExportProgress.h"
#include "resources/ResourceIds.h"
#include "export/JpegSize.h"
#include "export/Sha256.h"
#include "files/FileReplacement.h"
#include "files/FileWriteException.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "text/JsonWriter.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using RecordingFormat::soundSampleAtSlot;

// Share of the progress bar for each step: opening, copying (the source is
// hashed meanwhile); syncing and hashing the clip take the rest.
constexpr int kOpenedPercent = 20;
constexpr int kCopiedPercent = 95;

// What the clip's tags carry where the source's SHA-256 goes until it is
// known: as long as the 64 hex digits, and made of the one character that no
// file name (the other text in the tags) can hold.
QString pendingSha256()
{
    constexpr qsizetype kSha256HexDigits = 64;
    return QString(kSha256HexDigits, QLatin1Char('/'));
}

// Writes `text` over every copy of `placeholder` (as long as `text`) in the
// written clip's headers, its first `headersSize` bytes; none found means
// the clip would lack the text, and fails.
void fillInHeaders(FileReplacement& clip, std::int64_t headersSize, const QByteArray& placeholder,
                   const QByteArray& text)
{
    QFile written(clip.temporaryPath());
    if (text.size() != placeholder.size() || !written.open(QIODevice::ReadOnly))
        failExport(TextId::ClipNotWritten);
    const QByteArray headers = written.read(headersSize);
    int filled = 0;
    for (qsizetype at = headers.indexOf(placeholder); at >= 0; at = headers.indexOf(placeholder, at + text.size())) {
        if (!clip.seek(at) || clip.write(text) != text.size()) {
            clip.checkWrites(); // the system's reason
            failExport(TextId::ClipNotWritten);
        }
        ++filled;
    }
    if (filled == 0)
        failExport(TextId::ClipNotWritten);
}

// Where the clip came from, for the clip's own tags and for the manifest.
struct Provenance {
    QString sourceName;
    QString sourceSha256;
    QString recordingStart;
    QString firstFrameTime;
    QString lastFrameTime;

    std::vector<std::pair<QString, QString>> tags() const
    {
        // title, date and comment are the keys AVI keeps (INAM, ICRD, ICMT);
        // Matroska keeps every key.
        const QString summary = QStringLiteral("source=%1 sha256=%2 start=%3 first=%4 last=%5")
                                    .arg(sourceName, sourceSha256, recordingStart, firstFrameTime, lastFrameTime);
        return {
            {QStringLiteral("title"), sourceName},
            {QStringLiteral("date"), recordingStart},
            {QStringLiteral("comment"), summary},
            {QStringLiteral("SOURCE_FILE"), sourceName},
            {QStringLiteral("SOURCE_SHA256"), sourceSha256},
            {QStringLiteral("RECORDING_START"), recordingStart},
            {QStringLiteral("FIRST_FRAME_TIME"), firstFrameTime},
            {QStringLiteral("LAST_FRAME_TIME"), lastFrameTime},
        };
    }
};

// The first picture of the range that states its size: the clip's frame
// size, and what slots before it show.
struct FirstPicture {
    std::vector<std::uint8_t> jpeg;
    PictureSize size;
};

std::optional<FirstPicture> firstPicture(const VideoArchive& archive, SlotRange range)
{
    for (int i = range.from; i < range.to; ++i) {
        std::vector<std::uint8_t> jpeg = archive.readJpeg(i);
        if (const auto size = jpegPictureSize(jpeg.data(), jpeg.size()))
            return FirstPicture{std::move(jpeg), *size};
    }
    return std::nullopt;
}

QByteArray manifest(const Provenance& p, SlotRange range, bool wholeRecording, const ClipExportResult& r)
{
    JsonWriter json(JsonWriter::Layout::Indented);
    json.beginObject()
        .field("sourceFile", p.sourceName)
        .field("sourceSha256", p.sourceSha256)
        .field("recordingStart", p.recordingStart)
        .field("firstFrameTime", p.firstFrameTime)
        .field("lastFrameTime", p.lastFrameTime)
        .field("fromSlot", range.from)
        .field("toSlot", range.to)
        .field("wholeRecording", wholeRecording)
        .field("framesPerSecond", RecordingFormat::kSlotsPerSecond)
        .field("frames", r.frames)
        .field("repeatedFrames", r.repeatedFrames)
        .field("soundRate", RecordingFormat::kSoundRate)
        .field("soundBytes", r.soundBytes)
        .field("clipFile", QFileInfo(r.clipPath).fileName())
        .field("clipSha256", r.clipSha256)
        .field("exportedAt", isoDateTimeWithOffset(QDateTime::currentSecsSinceEpoch()))
        .endObject();
    return QByteArray::fromStdString(json.text() + '\n');
}

} // namespace

SlotRange slotRangeForSeconds(double fromSeconds, std::optional<double> toSeconds, int slotCount)
{
    // A hair for rounding: 1.0 s starts slot 28, and the length typed as
    // seconds still ends inside the recording.
    constexpr double kMargin = 1e-9;
    // Both ends are checked against the recording while they are still
    // seconds: only then is converting them to slots safe.
    const double length = static_cast<double>(slotCount) / RecordingFormat::kSlotsPerSecond;
    const bool fromInside = std::isfinite(fromSeconds) && fromSeconds >= 0 && fromSeconds < length;
    const bool toInside =
        !toSeconds || (std::isfinite(*toSeconds) && *toSeconds > fromSeconds && *toSeconds <= length + kMargin);
    if (!fromInside || !toInside)
        failExport(TextId::BadExportRange);
    const auto firstSlotFrom = [](double seconds) {
        return static_cast<int>(std::ceil(seconds * RecordingFormat::kSlotsPerSecond - kMargin));
    };
    const int from = firstSlotFrom(fromSeconds);
    const int to = toSeconds ? std::min(firstSlotFrom(*toSeconds), slotCount) : slotCount;
    if (from >= to)
        failExport(TextId::BadExportRange);
    return SlotRange{from, to};
}

namespace {

ClipExportResult exportInto(const ClipExportRequest& request, ClipContainer container, IExportProgress& progress)
{
    // When either file would replace the source, the export is refused here,
    // before the recording is read and before any byte is written.
    FileReplacement clip(request.target, {request.source});
    FileReplacement manifestFile(request.target + QStringLiteral(".json"), {request.source});

    // The source is hashed, and the libraries the clip is written with are
    // loaded, on other threads while the recording is opened and copied.
    BackgroundSha256 sourceHash(request.source);
    const std::jthread libraries(loadClipLibraries);

    ClipExportResult result;
    VideoArchive archive;
    if (!openForExport(archive, request.source, progress, kOpenedPercent)) {
        result.cancelled = true;
        return result;
    }
    const SlotRange range = slotRangeForSeconds(request.fromSeconds, request.toSeconds, archive.slotCount());
    const bool toTheEnd = range.to == archive.slotCount();
    const std::optional<FirstPicture> first = firstPicture(archive, range);
    if (!first)
        failExport(TextId::NoPictureToExport);

    Provenance provenance;
    provenance.sourceName = QFileInfo(request.source).fileName();
    provenance.sourceSha256 = pendingSha256(); // filled in once the clip is written
    provenance.recordingStart = isoDateTimeWithOffset(archive.startTime());
    provenance.firstFrameTime = isoDateTimeWithOffset(archive.slotAt(range.from)->time);
    provenance.lastFrameTime = isoDateTimeWithOffset(archive.slotAt(range.to - 1)->time);

    // A range that reaches the end of the recording keeps the sound to its
    // end, which may run a little past the last picture.
    const std::int64_t firstSample = soundSampleAtSlot(range.from);
    const std::optional<QByteArray> sound =
        soundSamples(archive, firstSample, toTheEnd ? std::nullopt : std::optional(soundSampleAtSlot(range.to)));
    const auto* samples = sound ? reinterpret_cast<const std::uint8_t*>(sound->constData()) : nullptr;
    const std::int64_t sampleCount = sound ? sound->size() : 0;

    ClipLayout layout;
    layout.container = container;
    layout.width = first->size.width;
    layout.height = first->size.height;
    layout.withSound = sound.has_value();
    layout.tags = provenance.tags();
    try {
        ClipWriter writer(clip, layout);

        // Slots that copy their neighbour's record (gap fill) would read the
        // same bytes again: remember where the last picture was read from.
        std::vector<std::uint8_t> shown = first->jpeg;
        std::int64_t readPosition = -1;
        bool readFailed = false;
        int reportedPercent = -1;
        for (int i = range.from; i < range.to; ++i) {
            const FrameRecord& record = *archive.slotAt(i);
            if (record.blockPositions[0] != readPosition) {
                readPosition = record.blockPositions[0];
                std::vector<std::uint8_t> jpeg = archive.readJpeg(i);
                readFailed = jpeg.empty();
                if (!readFailed)
                    shown = std::move(jpeg);
            }
            if (readFailed)
                ++result.repeatedFrames;
            const int frame = i - range.from;
            writer.writePicture(shown, frame);

            const std::int64_t begin = soundSampleAtSlot(i) - firstSample;
            const std::int64_t end = i + 1 < range.to ? soundSampleAtSlot(i + 1) - firstSample : sampleCount;
            if (begin < sampleCount && end > begin)
                writer.writeSound(samples + begin, static_cast<std::size_t>(std::min(end, sampleCount) - begin),
                                  begin);

            const int percent = kOpenedPercent + (kCopiedPercent - kOpenedPercent) * (frame + 1) / range.count();
            if (percent != reportedPercent) {
                reportedPercent = percent;
                progress.showExportProgress(percent);
                if (progress.exportCancelled()) {
                    result.cancelled = true;
                    return result; // the unfinished clip goes with `clip`
                }
            }
        }
        writer.finish();
        provenance.sourceSha256 = sourceHash.result(TextId::ClipNotWritten);
        fillInHeaders(clip, writer.headersSize(), pendingSha256().toLatin1(), provenance.sourceSha256.toLatin1());
    } catch (const ExportException&) {
        clip.checkWrites(); // the system's reason, when a write failed
        throw;
    }
    // Every byte of the clip is written: it is hashed from the page cache on
    // the other core while this one waits for the sync.
    BackgroundSha256 clipHash(clip.temporaryPath());
    clip.finish();

    result.clipPath = clip.target();
    result.frames = range.count();
    result.soundBytes = sampleCount;
    result.sourceSha256 = provenance.sourceSha256;
    result.clipSha256 = clipHash.result(TextId::ClipNotWritten);
    manifestFile.write(manifest(provenance, range, range.from == 0 && toTheEnd, result));
    manifestFile.finish();
    // A clip without its manifest is no evidence: both or neither.
    replaceAllOrNone({&clip, &manifestFile});
    result.manifestPath = manifestFile.target();
    progress.showExportProgress(100);
    return result;
}

} // namespace

ClipExportResult exportClip(const ClipExportRequest& request, IExportProgress& progress)
{
    const std::optional<ClipContainer> container = clipContainerFor(request.target);
    if (!container)
        failExport(TextId::UnsupportedClipType);
    try {
        return exportInto(request, *container, progress);
    } catch (const FileWriteException& e) {
        throw ExportException(underHeadline(resourceText(TextId::ClipNotWritten), e));
    }
}
