// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/FfmpegDeviceIo.h"

#include "export/ExportException.h"
#include "text/TextTable.h"

#include <QIODevice>

namespace {

constexpr int kIoBufferSize = 1 << 16;

int writeToDevice(void* opaque, std::uint8_t* data, int size)
{
    auto* device = static_cast<QIODevice*>(opaque);
    return device->write(reinterpret_cast<const char*>(data), size) == size ? size : AVERROR(EIO);
}

std::int64_t seekDevice(void* opaque, std::int64_t offset, int whence)
{
    auto* device = static_cast<QIODevice*>(opaque);
    if (whence & AVSEEK_SIZE)
        return device->size();
    std::int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        target += device->pos();
        break;
    case SEEK_END:
        target += device->size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    return target >= 0 && device->seek(target) ? target : AVERROR(EIO);
}

} // namespace

FfmpegDeviceIo::FfmpegDeviceIo(const FfmpegLibrary& library, QIODevice& device, int failureTextId) : av_(library)
{
    auto* buffer = static_cast<std::uint8_t*>(av_.av_malloc(kIoBufferSize));
    if (!buffer)
        throw ExportException(resourceText(failureTextId));
    io_ = av_.avio_alloc_context(buffer, kIoBufferSize, 1, &device, nullptr, writeToDevice, seekDevice);
    if (!io_) {
        av_.av_free(buffer);
        throw ExportException(resourceText(failureTextId));
    }
    io_->seekable = AVIO_SEEKABLE_NORMAL;
    // Matroska asks for a flush at the end of every cluster, which here is
    // every picture: a write each, across page boundaries, which costs the
    // kernel twice what whole buffers at aligned offsets do.
    io_->min_packet_size = kIoBufferSize;
}

FfmpegDeviceIo::~FfmpegDeviceIo()
{
    av_.av_freep(&io_->buffer);
    av_.avio_context_free(&io_);
}

bool FfmpegDeviceIo::flush()
{
    av_.avio_flush(io_);
    return io_->error >= 0;
}
