// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextTable.h"

#include "text/CodePage.h"

#include <algorithm>
#include <iterator>

namespace {

// Built by a constructor rather than as an aggregate, so that a row that
// lacks one of its texts is a compile error, not a null text.
struct Entry {
    consteval Entry(int id, const char16_t* japanese, const char16_t* english)
        : id(id), japanese(japanese), english(english)
    {
    }
    int id;
    const char16_t* japanese;
    const char16_t* english;
};

constexpr Entry kTable[] = {
#include "resources/text_table.inc"
};

constexpr bool sortedById()
{
    for (std::size_t i = 1; i < std::size(kTable); ++i)
        if (kTable[i - 1].id >= kTable[i].id)
            return false;
    return true;
}
static_assert(sortedById(), "text_table.inc must list each id once, ascending");

// Lookups go through a 2048-unit buffer, terminator included.
constexpr qsizetype kMaxTextUnits = 2047;

} // namespace

QString resourceText(int id)
{
    return resourceText(id, textLanguage());
}

QString resourceText(int id, Language language)
{
    const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                                     [](const Entry& e, int key) { return e.id < key; });
    if (it == std::end(kTable) || it->id != id)
        return {};
    return QString::fromUtf16(language == Language::English ? it->english : it->japanese).left(kMaxTextUnits);
}

QString resourceTextNarrow(int id)
{
    const QString text = resourceText(id);
    if (text.isEmpty())
        return {};
    return oemToWide(wideToAnsi(text));
}
