// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Language.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// The table read as its own rows, independently of the lookup.
struct Row {
    int id;
    const char16_t* japanese;
    const char16_t* english;
};
// The included table supplies the initializers, one row per text in Row's field order: id,
// Japanese, English.
constexpr Row kRows[] = {
#include "resources/text_table.inc"
};

// printf conversions (%d, %-5.2f, %ls, %%) and Qt's numbered markers (%1).
QStringList placeholders(const QString& text)
{
    // The alternatives are tried in order: %%, Qt's %N, then printf flags, width, precision,
    // length and conversion letter. For %-5.2f that is the flag '-', width 5, precision .2 and the
    // letter f.
    static const QRegularExpression form(QStringLiteral(R"(%(?:%|\d+|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l)?[diouxXcsfeEgGp]))"));
    QStringList found;
    for (auto it = form.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    // Sorting lets a translation place its placeholders in a different order while still needing
    // the same ones, each as often.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(TextLanguages, EveryTextHasBothLanguagesWithTheSamePlaceholdersAndLineBreaks)
{
    for (const Row& row : kRows) {
        const QString japanese = QString::fromUtf16(row.japanese);
        const QString english = QString::fromUtf16(row.english);
        SCOPED_TRACE(row.id);
        // A text is either empty in both languages or in neither.
        EXPECT_EQ(japanese.isEmpty(), english.isEmpty());
        EXPECT_EQ(placeholders(english), placeholders(japanese)) << english.toStdString();
        // Only CRLF pairs are counted, so a lone newline in one language goes unnoticed here.
        EXPECT_EQ(english.count(u"\r\n"), japanese.count(u"\r\n"));
        // The lookup by id must give back exactly the table's text for each language.
        EXPECT_EQ(resourceText(row.id, Language::English), english);
        EXPECT_EQ(resourceText(row.id, Language::Japanese), japanese);
    }
}

TEST(TextLanguages, PlaceholderFormsAreTold)
{
    // The expected list is in sorted order: '%' comes before '-', which comes before '1', 'd' and
    // 'l'.
    EXPECT_EQ(placeholders(u"a %d b %1 c %% d %-5.2f %ls"_qs), (QStringList{u"%%"_qs, u"%-5.2f"_qs, u"%1"_qs, u"%d"_qs, u"%ls"_qs}));
    // %d and %1 count as different forms, so a translation that swaps one for the other fails the
    // first test.
    EXPECT_NE(placeholders(u"code %d"_qs), placeholders(u"code %1"_qs));
}

TEST(TextLanguages, LookupFollowsTheProgramsLanguage)
{
    EXPECT_EQ(textLanguage(), Language::Japanese); // until the program sets it
    setTextLanguage(Language::English);
    EXPECT_EQ(resourceText(TextId::CaptionWarning), u"Warning"_qs);
    EXPECT_EQ(resourceTextNarrow(TextId::WindowsErrorCode), u"Windows error. Error code: %d"_qs);
    // The texts looked up narrow (code page 932) carry their English through.
    for (const int id : {TextId::UnknownSystemVersion, TextId::UnsupportedSystem, TextId::WindowsErrorCode})
        EXPECT_EQ(resourceTextNarrow(id), resourceText(id)) << id;
    // Setting Japanese back restores the default that the first check expects, so later tests
    // start from the same state.
    setTextLanguage(Language::Japanese);
    EXPECT_EQ(resourceText(TextId::CaptionWarning), u"警告"_qs);
}

TEST(TextLanguages, DesktopLocaleChoosesTheLanguage)
{
    const auto ja = Language::Japanese;
    const auto en = Language::English;
    // Columns go in priority order. For example, the row with LC_ALL C and LANG en_US gives
    // Japanese, because LC_ALL wins and C means the default.
    const struct {
        const char16_t* kvrLang;
        const char16_t* lcAll;
        const char16_t* lcMessages;
        const char16_t* lang;
        const char16_t* language;
        Language expected;
    } cases[] = {
        // KVR_LANG, LC_ALL, LC_MESSAGES, LANG, LANGUAGE
        {u"", u"", u"", u"", u"", ja}, // nothing set
        {u"", u"", u"", u"C", u"", ja},
        {u"", u"", u"", u"POSIX", u"", ja},
        {u"", u"", u"", u"C.UTF-8", u"", ja},
        {u"", u"", u"", u"ja_JP.UTF-8", u"", ja},
        {u"", u"", u"", u"ja_JP.eucJP", u"", ja},
        {u"", u"", u"", u"en_US.UTF-8", u"", en},
        {u"", u"", u"", u"de_DE@euro", u"", en},              // any other language
        {u"", u"", u"", u"jam_JM", u"", en},                  // not Japanese for sharing a prefix
        {u"", u"en_GB.UTF-8", u"", u"ja_JP.UTF-8", u"", en},  // LC_ALL first
        {u"", u"C", u"", u"en_US.UTF-8", u"", ja},
        {u"", u"", u"ja_JP.UTF-8", u"en_US.UTF-8", u"", ja},  // then LC_MESSAGES
        {u"", u"", u"", u"en_US.UTF-8", u"ja:en", ja},        // the desktop's preferred list
        {u"", u"", u"", u"ja_JP.UTF-8", u"fr:ja", en},
        {u"", u"", u"", u"C", u"en", ja},                     // ignored under C, as gettext does
        {u"en", u"", u"", u"ja_JP.UTF-8", u"", en},           // the override
        {u"ja", u"", u"", u"en_US.UTF-8", u"", ja},
        {u"fr", u"", u"", u"en_US.UTF-8", u"", en},           // an unknown override is ignored
    };
    for (const auto& c : cases) {
        // Aggregate initialization fills LocaleEnvironment in the table's column order.
        const LocaleEnvironment environment{QString::fromUtf16(c.kvrLang), QString::fromUtf16(c.lcAll),
                                            QString::fromUtf16(c.lcMessages), QString::fromUtf16(c.lang),
                                            QString::fromUtf16(c.language)};
        // The message names every variable, so a failing row can be found among the cases.
        EXPECT_EQ(languageFor(environment), c.expected)
            << "KVR_LANG=" << environment.kvrLang.toStdString() << " LC_ALL=" << environment.lcAll.toStdString()
            << " LC_MESSAGES=" << environment.lcMessages.toStdString() << " LANG=" << environment.lang.toStdString()
            << " LANGUAGE=" << environment.language.toStdString();
    }
}

} // namespace
