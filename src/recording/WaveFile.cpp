// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/WaveFile.h"

#include "errors/Exception.h"
#include "recording/FileAccess.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unistd.h>

using namespace RecordingFormat;

namespace {

// The fields of the header, by offset.
namespace Field {
// Offsets in the 44-byte header, each field starting where the one before ends: FmtSize at 16
// takes four bytes, so FormatTag sits at 20.
constexpr int Riff = 0, RiffSize = 4, Wave = 8, Fmt = 12, FmtSize = 16, FormatTag = 20, Channels = 22,
              SampleRate = 24, ByteRate = 28, BlockAlign = 32, BitsPerSample = 34, Data = 36, DataSize = 40;
}
constexpr std::uint32_t kFmtBlockSize = 16;
constexpr std::uint16_t kPcm = 1;
// The RIFF size counts all that follows its own eight bytes, so 1000 samples give 36 + 1000 =
// 1036.
constexpr int kRiffSizeBeyondData = kWavHeaderSize - 8; // 36: the header after "RIFF" and its size

using WavHeader = std::array<std::uint8_t, kWavHeaderSize>;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Assembles the value from its bytes, lowest first, so the result does not depend on the host's
// byte order: 01 02 00 00 reads as 0x0201.
std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void putLe16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool tagAt(const WavHeader& h, int offset, const char (&tag)[5])
{
    return std::memcmp(h.data() + offset, tag, 4) == 0;
}

// The only header layout written: mono, 8 bits, block alignment 1, so the byte rate equals the
// sample rate. The reader's gate checks these same values.
WavHeader headerFor(std::uint32_t riffBytes, std::uint32_t dataBytes)
{
    WavHeader h{};
    std::memcpy(h.data() + Field::Riff, "RIFF", 4);
    putLe32(h.data() + Field::RiffSize, riffBytes);
    std::memcpy(h.data() + Field::Wave, "WAVE", 4);
    std::memcpy(h.data() + Field::Fmt, "fmt ", 4);
    putLe32(h.data() + Field::FmtSize, kFmtBlockSize);
    putLe16(h.data() + Field::FormatTag, kPcm);
    putLe16(h.data() + Field::Channels, 1);
    putLe32(h.data() + Field::SampleRate, kSoundRate);
    putLe32(h.data() + Field::ByteRate, kSoundRate); // one byte a sample
    putLe16(h.data() + Field::BlockAlign, 1);
    putLe16(h.data() + Field::BitsPerSample, 8);
    std::memcpy(h.data() + Field::Data, "data", 4);
    putLe32(h.data() + Field::DataSize, dataBytes);
    return h;
}

WaveFormat formatOf(const WavHeader& h)
{
    WaveFormat f;
    f.formatTag = le16(h.data() + Field::FormatTag);
    f.channels = le16(h.data() + Field::Channels);
    f.samplesPerSecond = le32(h.data() + Field::SampleRate);
    f.averageBytesPerSecond = le32(h.data() + Field::ByteRate);
    f.blockAlign = le16(h.data() + Field::BlockAlign);
    f.bitsPerSample = le16(h.data() + Field::BitsPerSample);
    return f;
}

// The byte rate is read into the format but takes no part in the check.
bool playable(const WaveFormat& f)
{
    return f.formatTag == kPcm && f.channels == 1 && f.samplesPerSecond == kSoundRate && f.blockAlign == 1 &&
           f.bitsPerSample == 8;
}

} // namespace

// ---- writing

bool WaveWriter::begin(int fd)
{
    fd_ = fd;
    // Left unfinished, the file carries zero sizes and reads as holding no sound.
    const WavHeader header = headerFor(0, 0); // the sizes follow in finish()
    return writeAll(fd_, header.data(), header.size()) == header.size();
}

void WaveWriter::write(const std::uint8_t* data, std::size_t count)
{
    // admit may shorten the request or refuse it. lastSample_ follows the last byte that actually
    // reached the file, not the last one offered.
    const std::size_t allowed = admit(count);
    const std::size_t done = writeAll(fd_, data, allowed);
    written_ += static_cast<std::int64_t>(done);
    if (done > 0)
        lastSample_ = data[done - 1];
    if (done < allowed)
        stopped_ = true; // a full disk: the header will state what made it there
}

// Goes through write in pieces of at most kSoundChunk, so the cap and the stop on a full disk
// apply alike. The loop ends as soon as writing has stopped.
void WaveWriter::fill(std::uint8_t value, std::int64_t count)
{
    std::uint8_t chunk[kSoundChunk];
    std::memset(chunk, value, sizeof chunk);
    while (count > 0 && !stopped_) {
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kSoundChunk));
        write(chunk, piece);
        count -= static_cast<std::int64_t>(piece);
    }
}

void WaveWriter::finish()
{
    const auto dataBytes = static_cast<std::uint32_t>(written_);
    const WavHeader header = headerFor(dataBytes + kRiffSizeBeyondData, dataBytes);
    // The header is rewritten only after the seek back to offset 0 succeeds; otherwise the zero
    // sizes from begin() stay.
    if (::lseek(fd_, 0, SEEK_SET) == 0)
        writeAll(fd_, header.data(), header.size());
}

std::size_t WaveWriter::admit(std::size_t count)
{
    if (stopped_)
        return 0;
    // Reaching the cap stops writing: with 10 bytes of room, a count of 10 or more yields 10, and
    // every later call yields 0.
    const std::int64_t room = kMaxSoundBytes - written_;
    if (static_cast<std::int64_t>(count) >= room) {
        stopped_ = true;
        return static_cast<std::size_t>(room);
    }
    return count;
}

// ---- reading

WaveReader::WaveReader(const QString& path)
{
    std::int64_t fileSize = 0;
    fd_ = openRegularFile(path, &fileSize);
    if (fd_ < 0)
        throw WaveAudioException(path);

    // The one gate: layout, format and a data length that the file holds
    // (and that the player's 32-bit byte indexes can address).
    WavHeader header{};
    // A short read leaves complete false, which rejects the file in the condition below before any
    // other check matters.
    const bool complete = readAt(fd_, 0, header.data(), header.size()) == header.size();
    const std::int64_t dataLength = le32(header.data() + Field::DataSize);
    if (!complete || !tagAt(header, Field::Riff, "RIFF") || !tagAt(header, Field::Wave, "WAVE") ||
        !tagAt(header, Field::Fmt, "fmt ") || !tagAt(header, Field::Data, "data") || !playable(formatOf(header)) ||
        dataLength > fileSize - kWavHeaderSize || dataLength > INT32_MAX) {
        ::close(fd_);
        throw WaveAudioException(path);
    }
    format_ = formatOf(header);
    dataLength_ = dataLength;
}

WaveReader::~WaveReader()
{
    ::close(fd_);
}

void WaveReader::read(std::int64_t first, std::size_t count, std::uint8_t* out) const
{
    // A negative start reads nothing. Whatever readAt does not deliver is filled with kSilence, so
    // out always receives count bytes.
    const std::size_t got = first < 0 ? 0 : readAt(fd_, kWavHeaderSize + first, out, count);
    std::memset(out + got, kSilence, count - got);
}
