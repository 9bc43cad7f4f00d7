// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Language.h"

#include <atomic>

namespace {

// Japanese until setTextLanguage runs. Relaxed order is enough because it is set once before other
// threads start.
std::atomic<Language> currentLanguage{Language::Japanese};

bool isPlainCLocale(const QString& locale)
{
    // "C.UTF-8" counts as the plain C locale too.
    return locale.isEmpty() || locale == u"C" || locale == u"POSIX" || locale.startsWith(u"C.");
}

// "ja_JP.UTF-8@variant" -> "ja"
QString languageCode(const QString& locale)
{
    // The whole string is taken when it has no '_', '.' or '@'.
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != u'_' && locale[end] != u'.' && locale[end] != u'@')
        ++end;
    return locale.left(end).toLower();
}

} // namespace

Language languageFor(const LocaleEnvironment& environment)
{
    // Exact matches only. Any other KVR_LANG value falls through to the locale variables.
    if (environment.kvrLang == u"ja")
        return Language::Japanese;
    if (environment.kvrLang == u"en")
        return Language::English;

    // The first non-empty of LC_ALL, LC_MESSAGES and LANG.
    QString locale = environment.lcAll;
    if (locale.isEmpty())
        locale = environment.lcMessages;
    if (locale.isEmpty())
        locale = environment.lang;
    // Checked before LANGUAGE, so LANG=C with LANGUAGE=en still gives Japanese.
    if (isPlainCLocale(locale))
        return Language::Japanese;
    // SectionSkipEmpty takes the first non-empty entry: ":en_GB:ja" yields "en_GB", so English.
    const QString preferred = environment.language.section(u':', 0, 0, QString::SectionSkipEmpty);
    if (!preferred.isEmpty())
        locale = preferred;
    // "ja_JP.UTF-8" and "JA" both reduce to "ja".
    return languageCode(locale) == u"ja" ? Language::Japanese : Language::English;
}

LocaleEnvironment processLocaleEnvironment()
{
    return {qEnvironmentVariable("KVR_LANG"), qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG"), qEnvironmentVariable("LANGUAGE")};
}

Language applyDesktopLanguage()
{
    const Language language = languageFor(processLocaleEnvironment());
    setTextLanguage(language);
    return language;
}

void setTextLanguage(Language language)
{
    currentLanguage.store(language, std::memory_order_relaxed);
}

Language textLanguage()
{
    return currentLanguage.load(std::memory_order_relaxed);
}
