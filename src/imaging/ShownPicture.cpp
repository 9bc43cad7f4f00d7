// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ShownPicture.h"

#if defined(__x86_64__)
#include <immintrin.h>
// Only x86-64 defines this; elsewhere `#if KVR_WIDE_ROWS` sees an undefined name, which counts as
// 0, so only the portable path is built.
#define KVR_WIDE_ROWS 1
#endif

namespace {

bool hasWideRows()
{
#if KVR_WIDE_ROWS
    // Byte permutes across 128 bytes: a 256-entry table in two look-ups.
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
                                  && __builtin_cpu_supports("avx512vbmi");
    // The static is set once, on the first call, and later writers reuse it.
    return supported;
#else
    return false;
#endif
}

} // namespace

ShownPictureWriter::ShownPictureWriter(const GammaCorrection& brightness, Rows rows)
    : gamma_(brightness.gamma()),
      writeRow_(rows == Rows::Fastest && hasWideRows() ? writeWideRow : writePortableRow)
{
    const auto& table = brightness.table();
    // At a gamma of exactly 1.0 the brightness table is bypassed and each value maps to itself.
    const bool identity = gamma_ == 1.0;
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t t = identity ? v : table[v];
        table_[v] = std::uint8_t(t);
        blue_[v] = t;
        green_[v] = t << 8;
        // The red entry carries 0xFF in the top byte, so OR-ing the three look-ups also makes the
        // pixel opaque; for t = 0x10 in every channel the word is 0xFF101010.
        red_[v] = 0xFF000000u | t << 16;
    }
}

void ShownPictureWriter::writePortableRow(const ShownPictureWriter& writer, const std::uint8_t* bgrx,
                                          std::uint8_t* shown, int width)
{
    // `__restrict` promises that the input and output rows never overlap.
    auto* __restrict out = reinterpret_cast<std::uint32_t*>(shown);
    const std::uint8_t* __restrict in = bgrx;
    for (int x = 0; x < width; ++x, in += 4)
        out[x] = writer.red_[in[2]] | writer.green_[in[1]] | writer.blue_[in[0]];
}

#if KVR_WIDE_ROWS
#define KVR_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

// Sixteen pixels as shown: every byte looked up in the 256-byte table held
// in four registers (its low seven bits pick one of 128 entries in each
// half, its top bit the half), then the fourth byte made opaque.
KVR_WIDE_TARGET inline __m512i lookUpSixteen(__m512i pixels, const __m512i (&table)[4], __m512i opaque)
{
    // Each permute uses only the low seven bits of each byte; for byte 200 (0xC8) that is 72, and
    // the top bit then picks entry 128 + 72 = 200 from the high half.
    const __m512i low = _mm512_permutex2var_epi8(table[0], pixels, table[1]);
    const __m512i high = _mm512_permutex2var_epi8(table[2], pixels, table[3]);
    return _mm512_or_si512(_mm512_mask_blend_epi8(_mm512_movepi8_mask(pixels), low, high), opaque);
}

} // namespace

KVR_WIDE_TARGET void ShownPictureWriter::writeWideRow(const ShownPictureWriter& writer, const std::uint8_t* bgrx,
                                                      std::uint8_t* shown, int width)
{
    const std::uint8_t* bytes = writer.table_.data();
    const __m512i table[4] = {_mm512_loadu_si512(bytes), _mm512_loadu_si512(bytes + 64),
                              _mm512_loadu_si512(bytes + 128), _mm512_loadu_si512(bytes + 192)};
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    int x = 0;
    // Whole blocks of sixteen pixels (64 bytes) go through unmasked.
    for (; x + 16 <= width; x += 16)
        _mm512_storeu_si512(shown + 4 * x, lookUpSixteen(_mm512_loadu_si512(bgrx + 4 * x), table, opaque));
    if (x < width) { // the row's last pixels, through a mask
        // For a width of 37, two blocks cover 32 pixels and the mask is 0x1F, so five pixels are
        // loaded and stored and nothing past the row is touched.
        const auto rest = __mmask16((1u << (width - x)) - 1);
        const __m512i last = _mm512_maskz_loadu_epi32(rest, bgrx + 4 * x);
        _mm512_mask_storeu_epi32(shown + 4 * x, rest, lookUpSixteen(last, table, opaque));
    }
}
#else
void ShownPictureWriter::writeWideRow(const ShownPictureWriter& writer, const std::uint8_t* bgrx, std::uint8_t* shown,
                                      int width)
{
    // Without AVX-512, Rows::Fastest falls back to the portable writer, which writes the same
    // bytes.
    writePortableRow(writer, bgrx, shown, width);
}
#endif

QImage ShownPictureWriter::write(const Image& image) const
{
    // The image is stored bottom-up, so shown row 0 comes from its last memory row.
    QImage shown(image.width(), image.height(), QImage::Format_RGB32);
    // A null QImage means there was no memory; it is handed back as the null result.
    if (shown.isNull())
        return shown;
    for (int y = 0; y < image.height(); ++y)
        writeRow(image.memoryRow(image.height() - 1 - y), shown.scanLine(y), image.width());
    return shown;
}
