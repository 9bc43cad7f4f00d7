// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/Yuv420.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

struct ShareLayout {
    int width = 0;               // even
    int height = 0;              // even
    bool withSound = true;
    // The file `out` reaches, read back once the copy is complete to move
    // its index in front of the media data.
    QString writtenFile;
    std::vector<std::pair<QString, QString>> tags; // container metadata
};

// A viewing copy that browsers and phones play while it downloads: H.264
// (libx264, High profile, level 4.0, CRF 20, preset veryfast, 4:2:0) at a
// constant 28 frames per second, AAC-LC mono at 48 kHz resampled from the
// recorder's rate, in MP4 with the index first. Beside ClipWriter the only
// place that talks to FFmpeg. Failures raise ExportException
// (ShareCopyNotWritten).
class ShareWriter {
public:
    ShareWriter(QIODevice& out, const ShareLayout& layout);
    ~ShareWriter();
    ShareWriter(const ShareWriter&) = delete;
    ShareWriter& operator=(const ShareWriter&) = delete;

    // The planes of the next frame, holding the previous frame's picture:
    // the caller writes what changes, then encodes it.
    Yuv420Planes nextFrame();
    // Encodes the frame filled since nextFrame(), shown for 1/28 s; a key
    // frame (sharp, and where a player can start) when asked.
    void encodeFrame(bool keyFrame);
    // The next 8-bit unsigned samples at the recorder's rate, following
    // those written before.
    void writeSound(const std::uint8_t* samples, std::size_t count);
    // Drains the encoders, writes the index and moves it to the front.
    void finish();

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};
