// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The language of every text the user sees. Japanese, the recorder's own
// language, is the default; English is for desktops set to any other language.
enum class Language { Japanese, English };

// The locale variables a desktop session sets, as read from the environment.
struct LocaleEnvironment {
    QString kvrLang;    // KVR_LANG: "ja" or "en" overrides the rest
    QString lcAll;      // LC_ALL
    QString lcMessages; // LC_MESSAGES
    QString lang;       // LANG
    QString language;   // LANGUAGE: the desktop's list of preferred languages
};

// Japanese when the messages locale is Japanese, C, POSIX or unset; English
// for any other. As gettext does, LANGUAGE's first entry outranks the locale
// unless the locale is C or POSIX.
Language languageFor(const LocaleEnvironment& environment);

// The variables of this process.
LocaleEnvironment processLocaleEnvironment();

// Sets the text language from this process's environment, at start-up.
Language applyDesktopLanguage();

// The language resourceText answers in; set once at start-up, before any
// other thread runs. Japanese until set.
void setTextLanguage(Language language);
Language textLanguage();
