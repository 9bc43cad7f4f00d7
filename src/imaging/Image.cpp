// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Image.h"

#include <algorithm>

bool Image::acceptsSize(int width, int height)
{
    // At the largest side, 8192 * 4 * 8192 = 268,435,456 bytes, so byteSize still fits in an int.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

std::unique_ptr<Image> Image::create(int width, int height)
{
    auto image = createForOverwrite(width, height);
    // createForOverwrite leaves the bytes as the allocator gives them, so only this path clears
    // them; a refused size stays null.
    if (image)
        std::fill(image->pixels_.begin(), image->pixels_.end(), std::uint8_t(0));
    return image;
}

std::unique_ptr<Image> Image::createForOverwrite(int width, int height)
{
    if (!acceptsSize(width, height))
        return nullptr;
    return std::unique_ptr<Image>(new Image(width, height));
}

Image::Image(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height))
{
}
