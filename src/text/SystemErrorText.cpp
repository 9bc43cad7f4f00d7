#include "text/SystemErrorText.h"

#include "errors/Exception.h"
#include "text/TextTable.h"

#include <cerrno>
#include <clocale>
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
    // strerrordesc_np answers null for a number it does not know, where
    // strerror would invent an "Unknown error" text.
    const char* text = strerrordesc_np(errorNumber);
    if (!text) {
        QString fallback = resourceTextNarrow(TextId::WindowsErrorCode);
        return fallback.replace(QLatin1String("%d"), QString::number(errorNumber));
    }
    if (const locale_t locale = userMessageLocale())
        text = ::strerror_l(errorNumber, locale);
    return QString::fromLocal8Bit(text);
}

WindowException WindowException::fromError(int errorNumber)
{
    return WindowException(systemErrorText(errorNumber));
}

WindowException WindowException::fromLastError()
{
    return fromError(errno);
}
