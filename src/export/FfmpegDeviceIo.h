// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/FfmpegLibrary.h"

class QIODevice;

// FFmpeg's output on our own seekable device, so that the caller decides
// where the bytes go (a file renamed into place only when it is complete).
class FfmpegDeviceIo {
public:
    // Raises ExportException (`failureTextId`) when FFmpeg has no memory.
    FfmpegDeviceIo(const FfmpegLibrary& library, QIODevice& device, int failureTextId);
    ~FfmpegDeviceIo();
    FfmpegDeviceIo(const FfmpegDeviceIo&) = delete;
    FfmpegDeviceIo& operator=(const FfmpegDeviceIo&) = delete;

    AVIOContext* context() const { return io_; }
    // Writes out what is buffered; true when every write reached the device.
    bool flush();

private:
    const FfmpegLibrary& av_;
    AVIOContext* io_ = nullptr;
};
