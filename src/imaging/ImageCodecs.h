// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/Image.h"
#include "imaging/ShownPicture.h"
#include "imaging/Yuv420.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Decoders never raise: data they cannot decode yields null, and everything
// they allocated is released.

// A JPEG held in memory, through libjpeg's IJG interface. A picture cut short
// decodes as far as it goes (the rest as libjpeg fills it after an early end
// of image). Three-component output becomes BGR0, grey becomes GGG0; any
// other component count yields null. With `shown`, the picture is also
// written as shown, in the same pass over its rows.
std::unique_ptr<Image> decodeJpeg(const std::uint8_t* data, std::size_t size, ShownCopy* shown = nullptr);

// A colour JPEG of `width` x `height` straight into studio-range 4:2:0
// planes, as H.264 wants them, without the way through RGB; the same
// colours as decodeJpeg followed by convertToYuv420. False, with the planes
// partly written, for a JPEG of another size or sampling (only YCbCr with
// luma sampled 2 x 1 or 2 x 2, read in one scan, and a width that is a
// multiple of 16) or one that does not decode.
bool decodeJpegToYuv420(const std::uint8_t* data, std::size_t size, int width, int height, const Yuv420Planes& planes);

// A PNG held in memory, through libpng; every colour type comes out as BGR
// with a fourth byte of 0, or the PNG's alpha where it has transparency.
std::unique_ptr<Image> decodePng(const std::uint8_t* data, std::size_t size);

// Encodes a picture as a baseline JFIF JPEG (the fourth byte is ignored).
// Used to write recordings (demo, fixtures), never to read them.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality);
