// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ClipExport.h"
#include "export/ReadoutBand.h"
#include "imaging/Yuv420.h"

#include <QSize>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VideoArchive;

// The frames of a shared copy in slot order: each slot's picture at the
// copy's size with the readout band of its telemetry row below it, in 4:2:0.
// They are drawn on a thread of their own a few frames ahead, while the
// caller's thread hands the previous ones to the encoder. The archive must
// not be used by anyone else until this is gone.
class ShareFrames {
public:
    struct Frame {
        Yuv420Planes planes;
        bool keyFrame = false; // an event's first frame
        bool repeated = false; // the slot yielded no picture: the last one is shown again
    };

    // Looks for the range's first picture (slots before it show it) and
    // starts drawing; nothing is drawn when the range has no picture.
    ShareFrames(const VideoArchive& archive, SlotRange range);
    ~ShareFrames();
    ShareFrames(const ShareFrames&) = delete;
    ShareFrames& operator=(const ShareFrames&) = delete;

    // Width and height of every frame; empty when the range has no picture.
    QSize frameSize() const { return frameSize_; }

    // Waits for the next frame, which stays valid until the next call.
    // Raises what drawing it raised.
    const Frame& next();

private:
    static constexpr int kAhead = 4;

    struct Buffer {
        std::vector<std::uint8_t> y, u, v;
        Frame frame;
    };

    void draw();
    void drawFrame(int index, Buffer& buffer);

    const VideoArchive& archive_;
    SlotRange range_;
    QSize pictureSize_;
    QSize frameSize_;
    std::array<Buffer, kAhead> buffers_;
    ReadoutBand band_;
    struct Pictures;
    std::unique_ptr<Pictures> pictures_;

    std::mutex mutex_;
    std::condition_variable changed_;
    int drawn_ = 0;       // guarded by mutex_: frames finished by the drawing thread
    int released_ = 0;    // guarded by mutex_: frames the caller is done with
    bool handedOut_ = false; // caller's thread only
    bool stop_ = false;   // guarded by mutex_
    std::exception_ptr failure_; // guarded by mutex_
    std::thread drawing_;
};

// Copies a frame of `size` between planes of any row lengths.
void copyYuv420(const Yuv420Planes& from, const Yuv420Planes& to, QSize size);
