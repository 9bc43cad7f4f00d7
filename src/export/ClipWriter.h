// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;

enum class ClipContainer { Matroska, Avi };

// Loads the libraries clips are written with, tens of milliseconds of
// symbol binding: run on another thread while the recording is read, it
// spares the first ClipWriter the wait.
void loadClipLibraries();

// The container a clip's file name asks for: .mkv or .avi (any case);
// nothing for other names.
std::optional<ClipContainer> clipContainerFor(const QString& path);

struct ClipLayout {
    ClipContainer container = ClipContainer::Matroska;
    int width = 0;
    int height = 0;
    bool withSound = true;
    std::vector<std::pair<QString, QString>> tags; // container metadata
};

// A clip muxed by stream copy: MJPEG pictures at 28 per second and 8-bit
// unsigned mono sound at the recorder's rate, written to a seekable device.
// Nothing is encoded: every byte handed in reaches the file unchanged.
// The only place that talks to FFmpeg. Failures raise ExportException
// (ClipNotWritten).
class ClipWriter {
public:
    ClipWriter(QIODevice& out, const ClipLayout& layout);
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // One picture, shown from `frame` / 28 s for one frame period.
    void writePicture(const std::vector<std::uint8_t>& jpeg, std::int64_t frame);
    // Sound samples starting at sample `firstSample` of the clip.
    void writeSound(const std::uint8_t* samples, std::size_t count, std::int64_t firstSample);
    // Writes the index and headers that need the whole clip.
    void finish();

    // How many bytes the headers take at the start of the clip: its tags lie
    // there, and the muxer rewrites them in place when it finishes.
    std::int64_t headersSize() const { return headersSize_; }

private:
    struct Muxer;
    std::unique_ptr<Muxer> muxer_;
    std::int64_t headersSize_ = 0;
};
