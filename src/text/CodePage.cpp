// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/CodePage.h"

#include "errors/Exception.h"
#include "text/SystemErrorText.h"

#include <cerrno>
#include <iconv.h>

namespace {

// The iconv name of the narrow page both conversions use.
constexpr const char* kCodePage = "CP932";
constexpr const char* kWide = "UTF-16LE";

// Converts all of `in` with iconv; raises on any invalid or unmappable input.
std::string convert(const char* to, const char* from, const char* in, std::size_t inSize)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw SystemException(systemErrorText(errno));

    std::string out;
    // First guess at the output room. For 10 input bytes it is 36 bytes, and each E2BIG doubles it
    // to 72, 144 and so on.
    out.resize(inSize * 2 + 16);
    char* inPtr = const_cast<char*>(in);
    std::size_t inLeft = inSize;
    std::size_t done = 0;
    int failure = 0;
    while (inLeft > 0) {
        // Re-derived on each pass because resize may move the buffer.
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // done counts the bytes converted so far, so the next pass resumes after them once the
        // buffer has grown.
        done = out.size() - outLeft;
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            failure = errno; // EILSEQ or EINVAL: nothing is ever substituted
            break;
        }
    }
    // Closed before any throw, so the descriptor is released on failure too.
    iconv_close(cd);
    if (failure != 0)
        throw SystemException(systemErrorText(failure));
    // Drops the unused room left by the guess.
    out.resize(done);
    return out;
}

} // namespace

std::string wideToAnsi(const QString& text)
{
    // QString's size counts UTF-16 units, two bytes each.
    return convert(kCodePage, kWide, reinterpret_cast<const char*>(text.utf16()),
                   static_cast<std::size_t>(text.size()) * 2);
}

QString oemToWide(std::string_view bytes)
{
    const std::string wide = convert(kWide, kCodePage, bytes.data(), bytes.size());
    // Halved back from bytes to UTF-16 units.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.data()),
                              static_cast<qsizetype>(wide.size() / 2));
}
