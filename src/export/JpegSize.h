// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The frame size a JPEG states in its start-of-frame segment, found by
// walking the segments (nothing is decoded); nothing when the data has no
// readable one.
std::optional<PictureSize> jpegPictureSize(const std::uint8_t* data, std::size_t size);
