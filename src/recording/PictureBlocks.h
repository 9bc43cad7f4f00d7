#pragma once

#include "recording/FrameRecord.h"

#include <cstdint>

// Where the bytes of a stored picture lie: block 1 holds bytes 0..8127 right
// after its header, every later block 8112 more after its 16 leading bytes.

// All `count` bytes at `position`, or false.
bool readFully(int fd, std::int64_t position, void* buffer, std::size_t count);

// Reads picture bytes [first, first + count) across its blocks; false when a
// byte lies in a block the record does not hold or a read falls short.
bool readPictureBytes(int fd, const FrameRecord& picture, std::int64_t first, std::int64_t count,
                      std::uint8_t* out);

// The bytes a record's body states it stores (a picture, or sound samples).
inline std::uint32_t pictureSize(const FrameRecord& record)
{
    return static_cast<std::uint32_t>(record.dataSize);
}
