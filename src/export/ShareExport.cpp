// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ShareExport.h"

#include "errors/Exception.h"
#include "export/EvidenceTime.h"
#include "export/ExportException.h"
#include "export/ExportProgress.h"
#include "export/ExportReading.h"
#include "export/ReadoutBand.h"
#include "export/Sha256.h"
#include "export/ShareWriter.h"
#include "export/Snapshot.h"
#include "files/FileReplacement.h"
#include "files/FileWriteException.h"
#include "imaging/Image.h"
#include "imaging/ImageCodecs.h"
#include "imaging/Yuv420.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"
#include "text/JsonWriter.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using RecordingFormat::soundSampleAtSlot;

// Share of the progress bar for each step: opening, hashing the source,
// encoding; hashing the copy takes the rest.
constexpr int kOpenedPercent = 10;
constexpr int kHashedPercent = 15;
constexpr int kEncodedPercent = 97;

constexpr char kViewingCopyNote[] =
    "A re-encoded viewing copy: its pictures and sound are not the recording's own bytes. The lossless export "
    "(kvr-tool export, File > Export as Video...) of the source is the evidence.";

bool isEvent(const FrameRecord& record)
{
    return record.eventMark == RecordingFormat::kEventMark;
}

[[noreturn]] void fail(int textId)
{
    throw ExportException(resourceText(textId));
}

bool isMp4Name(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0;
}

// What fills the frame's picture area: the decoded slot at the copy's
// picture size.
QImage pictureOf(const Image& image, QSize size)
{
    QImage picture = toQImage(image);
    if (picture.size() == size)
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

// The copy's picture size: the band's width, the first picture's shape,
// and an even height for 4:2:0.
QSize copyPictureSize(const Image& first)
{
    const int height = first.height() * ReadoutBand::kWidth / std::max(first.width(), 1);
    return QSize(ReadoutBand::kWidth, std::max(height & ~1, 2));
}

// The first picture of the range, at the copy's size: what slots before it show.
QImage firstPicture(const VideoArchive& archive, SlotRange range)
{
    for (int i = range.from; i < range.to; ++i)
        if (const std::unique_ptr<Image> image = archive.readFrame(i))
            return pictureOf(*image, copyPictureSize(*image));
    return {};
}

// The band is drawn again only when the readings it shows change.
class BandCache {
public:
    const QImage& bandFor(const FrameRecord& record)
    {
        const Key key{record.time, record.speed, record.gMagnitude, record.eventMark};
        if (!key_ || !(*key_ == key)) {
            band_ = drawer_.draw(record);
            key_ = key;
        }
        return band_;
    }

private:
    struct Key {
        std::int64_t time;
        std::int32_t speed;
        double g;
        std::int32_t event;
        bool operator==(const Key&) const = default;
    };
    ReadoutBand drawer_;
    std::optional<Key> key_;
    QImage band_;
};

// The picture part of the copy's frames, decoded straight into the
// encoder's planes (through RGB only for a picture of another size or
// sampling). The last good picture is kept aside, so that a slot that
// yields none shows it whatever a failed decode left in the planes.
class PicturePlanes {
public:
    explicit PicturePlanes(QSize size) : size_(size) {}

    void show(const QImage& picture, const Yuv420Planes& planes)
    {
        convertToYuv420(picture, planes);
        keep(planes);
    }

    // True when `jpeg` decoded; otherwise the last good picture is put back.
    bool show(const std::vector<std::uint8_t>& jpeg, const Yuv420Planes& planes)
    {
        if (jpeg.empty()) {
            putBack(planes);
            return false;
        }
        if (decodeJpegToYuv420(jpeg.data(), jpeg.size(), size_.width(), size_.height(), planes)) {
            keep(planes);
            return true;
        }
        if (const std::unique_ptr<Image> image = decodeJpeg(jpeg.data(), jpeg.size())) {
            show(pictureOf(*image, size_), planes);
            return true;
        }
        putBack(planes);
        return false;
    }

private:
    template <typename Copy>
    void eachRow(const Yuv420Planes& planes, Copy copy)
    {
        const int w = size_.width(), h = size_.height();
        const auto plane = [&](std::uint8_t* p, int stride, int width, int rows, std::vector<std::uint8_t>& kept) {
            kept.resize(std::size_t(width) * std::size_t(rows));
            for (int r = 0; r < rows; ++r)
                copy(p + std::ptrdiff_t(r) * stride, kept.data() + std::ptrdiff_t(r) * width, std::size_t(width));
        };
        plane(planes.y, planes.yStride, w, h, y_);
        plane(planes.u, planes.uStride, w / 2, h / 2, u_);
        plane(planes.v, planes.vStride, w / 2, h / 2, v_);
    }
    void keep(const Yuv420Planes& planes)
    {
        eachRow(planes, [](std::uint8_t* row, std::uint8_t* kept, std::size_t n) { std::memcpy(kept, row, n); });
    }
    void putBack(const Yuv420Planes& planes)
    {
        eachRow(planes, [](std::uint8_t* row, std::uint8_t* kept, std::size_t n) { std::memcpy(row, kept, n); });
    }

    QSize size_;
    std::vector<std::uint8_t> y_, u_, v_;
};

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
    return QByteArray::fromStdString(json.text() + '\n');
}

// Reports the share of the encoding done; false once the user cancels.
class EncodingProgress {
public:
    EncodingProgress(IExportProgress& progress, int frames) : progress_(progress), frames_(frames) {}
    bool framesDone(int done)
    {
        const int percent = kHashedPercent + (kEncodedPercent - kHashedPercent) * done / frames_;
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
    FileReplacement copy(request.target, {request.source});
    FileReplacement manifestFile(request.target + QStringLiteral(".json"), {request.source});

    ShareExportResult result;
    VideoArchive archive;
    OpeningProgress opening(progress, kOpenedPercent);
    archive.open(request.source, opening);
    if (opening.cancelled() || progress.exportCancelled()) {
        result.cancelled = true;
        return result;
    }
    if (archive.slotCount() == 0)
        fail(TextId::NoPictureToExport);
    result.range = slotRangeForSeconds(request.fromSeconds, request.toSeconds, archive.slotCount());
    const SlotRange range = result.range;
    const QImage first = firstPicture(archive, range);
    if (first.isNull())
        fail(TextId::NoPictureToExport);
    const QSize pictureSize = first.size();

    const std::optional<QString> sourceSha = sha256OfFile(request.source);
    if (!sourceSha)
        fail(TextId::ShareCopyNotWritten);
    result.sourceSha256 = *sourceSha;
    progress.showExportProgress(kHashedPercent);

    // The copy ends with its last picture: the sound stops there too.
    const std::int64_t firstSample = soundSampleAtSlot(range.from);
    const std::optional<QByteArray> sound = soundSamples(archive, firstSample, soundSampleAtSlot(range.to));
    const auto* samples = sound ? reinterpret_cast<const std::uint8_t*>(sound->constData()) : nullptr;
    const std::int64_t sampleCount = sound ? sound->size() : 0;

    ShareLayout layout;
    layout.width = ReadoutBand::kWidth;
    layout.height = pictureSize.height() + ReadoutBand::kHeight;
    layout.withSound = sound.has_value();
    layout.writtenFile = copy.temporaryPath();
    const QString sourceName = QFileInfo(request.source).fileName();
    layout.tags = {{QStringLiteral("title"), sourceName},
                   {QStringLiteral("comment"), QString::fromLatin1(kViewingCopyNote)}};
    try {
        ShareWriter writer(copy, layout);
        BandCache bands;
        PicturePlanes pictures(pictureSize);
        pictures.show(first, writer.nextFrame()); // what slots before the first picture show
        EncodingProgress encoding(progress, range.count());
        // Slots that copy their neighbour's record (gap fill) would decode
        // the same picture again: the planes still hold it.
        std::int64_t readPosition = -1;
        bool readFailed = false;
        for (int i = range.from; i < range.to; ++i) {
            const FrameRecord& record = *archive.slotAt(i);
            const Yuv420Planes planes = writer.nextFrame();
            if (record.blockPositions[0] != readPosition) {
                readPosition = record.blockPositions[0];
                readFailed = !pictures.show(archive.readJpeg(i), planes);
            }
            if (readFailed)
                ++result.repeatedFrames;
            convertToYuv420(bands.bandFor(record), planes.fromRow(pictureSize.height()));
            // An event's first frame is a key frame: the mark appears sharp at
            // once, and a player seeks straight to it.
            const bool eventBegins = isEvent(record) && (i == range.from || !isEvent(*archive.slotAt(i - 1)));
            writer.encodeFrame(eventBegins);

            const std::int64_t begin = soundSampleAtSlot(i) - firstSample;
            const std::int64_t end = std::min(soundSampleAtSlot(i + 1) - firstSample, sampleCount);
            if (end > begin)
                writer.writeSound(samples + begin, static_cast<std::size_t>(end - begin));

            copy.checkWrites(); // a full disk stops the encoding at once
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
    copy.finish();

    result.copyPath = copy.target();
    const std::optional<QString> copySha = sha256OfFile(copy.temporaryPath());
    if (!copySha)
        fail(TextId::ShareCopyNotWritten);
    result.copySha256 = *copySha;
    manifestFile.write(manifest(sourceName, archive, result));
    manifestFile.finish();
    replaceAllOrNone({&copy, &manifestFile});
    result.manifestPath = manifestFile.target();
    progress.showExportProgress(100);
    return result;
}

} // namespace

ShareExportResult exportShareCopy(const ShareExportRequest& request, IExportProgress& progress)
{
    if (!isMp4Name(request.target))
        fail(TextId::UnsupportedShareCopyType);
    try {
        return exportInto(request, progress);
    } catch (const FileWriteException& e) {
        throw ExportException(underHeadline(resourceText(TextId::ShareCopyNotWritten), e));
    }
}
