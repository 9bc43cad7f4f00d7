// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SystemErrorText.h"

#include "errors/Exception.h"

#include <cstring>
#include <locale.h>

namespace {

// The user's language for messages, as the environment names it, whether or
// not the program has set its own locale; none when it is not installed.
locale_t userMessageLocale()
{
    static const locale_t locale = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", locale_t{});
    return locale;
}

} // namespace

QString systemErrorText(int errorNumber)
{
    // A text for every number, "Unknown error N" for one the system does
    // not know.
    if (const locale_t locale = userMessageLocale())
        return QString::fromLocal8Bit(::strerror_l(errorNumber, locale));
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(errorNumber, buffer, sizeof buffer));
}

SystemErrorException::SystemErrorException(int errorNumber)
    : SystemErrorException(errorNumber, systemErrorText(errorNumber))
{
}
