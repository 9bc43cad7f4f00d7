// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recording/RecordingFormat.h"

#include <QString>
#include <cstdint>
#include <memory>

// The sound file of a recording: the canonical 44-byte WAV header ("RIFF",
// size, "WAVE", "fmt ", 16, a PCM format block, "data", length), then
// unsigned 8-bit mono samples at the recorder's rate. The recording reader
// writes it, the sound player reads it; nothing else is accepted.

// The PCM format of a sound, as a WAV file's format block holds it.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// Writes a sound file into a descriptor it does not own, positioned at the
// start of an empty file. Writing stops for good at the first failed write
// (a full disk) or at kMaxSoundBytes, the write that would pass it cut to end
// exactly there; finish() makes the header state what was written.
class WaveWriter {
public:
    // Writes the header with both sizes 0. False when even that fails.
    bool begin(int fd);

    void write(const std::uint8_t* data, std::size_t count);
    void fill(std::uint8_t value, std::int64_t count);
    // The last sample that reached the file (silence before any).
    std::uint8_t lastSample() const { return lastSample_; }
    std::int64_t written() const { return written_; }

    // Rewrites the header with the sizes of what was written. Should that
    // fail, the sizes stay 0 and the player finds no sound.
    void finish();

private:
    std::size_t admit(std::size_t count);

    int fd_ = -1;
    std::int64_t written_ = 0;
    bool stopped_ = false;
    std::uint8_t lastSample_ = RecordingFormat::kSilence;
};

// A sound file opened for playing: the header checked once, the samples
// read from the file as they are needed, never all at once.
class WaveReader {
public:
    // Raises WaveAudioException whose text is the path when the file cannot
    // be opened or is not laid out exactly as WaveWriter writes it (8-bit mono
    // PCM at the recorder's rate, block alignment 1, data within the file).
    explicit WaveReader(const QString& path);
    ~WaveReader();
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    const WaveFormat& format() const { return format_; }
    std::int64_t dataLength() const { return dataLength_; }

    // Samples [first, first + count) into `out`; what cannot be read (the
    // file shrank, a read error) is given as silence.
    void read(std::int64_t first, std::size_t count, std::uint8_t* out) const;

private:
    int fd_ = -1;
    WaveFormat format_;
    std::int64_t dataLength_ = 0;
};
