// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/CabinetNames.h"

#include "errors/Exception.h"
#include "text/CodePage.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// UTF-8 is decoded statelessly, and any invalid sequence rejects the name. Other bytes go to
// oemToWide, whose Exception likewise gives no name.
std::optional<QString> decode(std::string_view bytes, bool utf8)
{
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    try {
        return oemToWide(bytes);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> cabinetNameToRelativePath(std::string_view storedName, bool utf8)
{
    const std::optional<QString> name = decode(storedName, utf8);
    if (!name || name->isEmpty() || name->contains(QChar(':')) || name->contains(QChar(u'\0')))
        return std::nullopt;
    // Either slash separates folders here, so neither may smuggle one in.
    QString path = *name;
    // With backslashes turned into slashes, one split finds every empty part. A leading, doubled
    // or trailing separator is refused like . and ..: "a\..\b" splits into a, .., b and gives
    // nothing.
    path.replace(QChar('\\'), QChar('/'));
    const QStringList parts = path.split(QChar('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return std::nullopt;
    return path;
}

QString cabinetNameForDisplay(std::string_view storedName, bool utf8)
{
    if (const std::optional<QString> name = decode(storedName, utf8))
        return *name;
    // Latin-1 maps each byte to one character, so this fallback always produces a name.
    return QString::fromLatin1(storedName.data(), static_cast<qsizetype>(storedName.size()));
}
