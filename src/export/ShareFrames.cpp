// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ShareFrames.h"

#include "export/Snapshot.h"
#include "imaging/Image.h"
#include "imaging/ImageCodecs.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoArchive.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

bool isEvent(const FrameRecord& record)
{
    return record.eventMark == RecordingFormat::kEventMark;
}

void copyPlane(const std::uint8_t* from, int fromStride, std::uint8_t* to, int toStride, int width, int rows)
{
    for (int r = 0; r < rows; ++r)
        std::memcpy(to + std::ptrdiff_t(r) * toStride, from + std::ptrdiff_t(r) * fromStride, std::size_t(width));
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
    explicit BandCache(const ReadoutBand& drawer) : drawer_(drawer) {}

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
    const ReadoutBand& drawer_;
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

    void putBack(const Yuv420Planes& planes)
    {
        eachRow(planes, [](std::uint8_t* row, std::uint8_t* kept, std::size_t n) { std::memcpy(row, kept, n); });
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
    QSize size_;
    std::vector<std::uint8_t> y_, u_, v_;
};

} // namespace

void copyYuv420(const Yuv420Planes& from, const Yuv420Planes& to, QSize size)
{
    const int w = size.width(), h = size.height();
    copyPlane(from.y, from.yStride, to.y, to.yStride, w, h);
    copyPlane(from.u, from.uStride, to.u, to.uStride, w / 2, h / 2);
    copyPlane(from.v, from.vStride, to.v, to.vStride, w / 2, h / 2);
}

// What the drawing thread keeps between frames.
struct ShareFrames::Pictures {
    Pictures(QSize size, const ReadoutBand& band) : planes(size), bands(band) {}
    PicturePlanes planes;
    BandCache bands;
    std::int64_t readPosition = -1;
    bool readFailed = false;
};

ShareFrames::ShareFrames(const VideoArchive& archive, SlotRange range) : archive_(archive), range_(range)
{
    const QImage first = firstPicture(archive, range);
    if (first.isNull())
        return;
    pictureSize_ = first.size();
    frameSize_ = QSize(pictureSize_.width(), pictureSize_.height() + ReadoutBand::kHeight);
    const auto area = std::size_t(frameSize_.width()) * std::size_t(frameSize_.height());
    for (Buffer& b : buffers_) {
        b.y.resize(area);
        b.u.resize(area / 4);
        b.v.resize(area / 4);
        const int w = frameSize_.width();
        b.frame.planes = {b.y.data(), b.u.data(), b.v.data(), w, w / 2, w / 2};
    }
    pictures_ = std::make_unique<Pictures>(pictureSize_, band_);
    pictures_->planes.show(first, buffers_[0].frame.planes); // kept for slots before it
    drawing_ = std::thread([this] { draw(); });
}

ShareFrames::~ShareFrames()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (drawing_.joinable())
        drawing_.join();
}

void ShareFrames::draw()
{
    try {
        for (int k = 0; k < range_.count(); ++k) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || k < released_ + kAhead; });
                if (stop_)
                    return;
            }
            drawFrame(range_.from + k, buffers_[k % kAhead]);
            {
                const std::lock_guard lock(mutex_);
                drawn_ = k + 1;
            }
            changed_.notify_all();
        }
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        changed_.notify_all();
    }
}

void ShareFrames::drawFrame(int index, Buffer& buffer)
{
    Pictures& p = *pictures_;
    const FrameRecord& record = *archive_.slotAt(index);
    Frame& frame = buffer.frame;
    // Slots that copy their neighbour's record (gap fill) show the picture
    // already decoded.
    if (record.blockPositions[0] != p.readPosition) {
        p.readPosition = record.blockPositions[0];
        p.readFailed = !p.planes.show(archive_.readJpeg(index), frame.planes);
    } else {
        p.planes.putBack(frame.planes);
    }
    frame.repeated = p.readFailed;
    convertToYuv420(p.bands.bandFor(record), frame.planes.fromRow(pictureSize_.height()));
    // An event's first frame is a key frame: the mark appears sharp at
    // once, and a player seeks straight to it.
    frame.keyFrame = isEvent(record) && (index == range_.from || !isEvent(*archive_.slotAt(index - 1)));
}

const ShareFrames::Frame& ShareFrames::next()
{
    std::unique_lock lock(mutex_);
    if (handedOut_) {
        ++released_;
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return drawn_ > released_ || failure_; });
    if (failure_ && drawn_ <= released_)
        std::rethrow_exception(failure_);
    handedOut_ = true;
    return buffers_[released_ % kAhead].frame;
}
