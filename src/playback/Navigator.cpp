// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/Navigator.h"

#include "recording/RecordingFormat.h"

#include <algorithm>

namespace {

// The one rule for "another date", as the recorder compares its dates: a
// date is later (earlier) when its day, month or year is greater (smaller),
// each compared by itself. Over a catalogue sorted by time this is "another
// calendar date on that side".
bool liesBeyond(const CalendarDate& date, const CalendarDate& reference, bool previous)
{
    // Equal dates lie on neither side. With a reference of 10 March, an entry dated 5 April has a
    // smaller day and a greater month, so it counts on both sides.
    if (previous)
        return date.day < reference.day || date.month < reference.month || date.year < reference.year;
    return date.day > reference.day || date.month > reference.month || date.year > reference.year;
}

} // namespace

// dateOf calls this with 0 for an index outside the catalogue.
CalendarDate CalendarDate::ofTime(std::int64_t seconds)
{
    const auto t = RecordingFormat::toLocalDateTime(seconds);
    return {t.year, t.month, t.day};
}

void Navigator::setCatalogue(Catalogue catalogue, int entryCount)
{
    // dates_ is rebuilt in catalogue order, so dates_[i] is the date of catalogue_[i]; entryCount_
    // is kept apart and may be smaller, as for a single file.
    catalogue_ = std::move(catalogue);
    entryCount_ = entryCount;
    dates_.clear();
    for (const CatalogueEntry& entry : catalogue_)
        dates_.push_back(CalendarDate::ofTime(entry.time));
}

int Navigator::loadCatalogue(const QString& path)
{
    Catalogue scanned;
    const ScanResult result = scanFolder(path, scanned);
    setCatalogue(std::move(scanned), result.count);
    return result.startIndex;
}

int Navigator::setSingleFile(const QString& path)
{
    // One entry with time 0 and a count of 0: every file and date step comes back empty, yet
    // entryPath(0) and entriesFrom(0, …) still give the file.
    setCatalogue({CatalogueEntry{path, 0}}, 0);
    return 0;
}

std::optional<QString> Navigator::entryPath(int index) const
{
    // An entry with an empty path counts as absent.
    if (index < 0 || index >= static_cast<int>(catalogue_.size()) || catalogue_[static_cast<std::size_t>(index)].path.isEmpty())
        return std::nullopt;
    return catalogue_[static_cast<std::size_t>(index)].path;
}

std::int64_t Navigator::entryTime(int index) const
{
    if (index < 0 || index >= static_cast<int>(catalogue_.size()))
        return 0;
    return catalogue_[static_cast<std::size_t>(index)].time;
}

// An entry the catalogue does not hold counts as time 0.
CalendarDate Navigator::dateOf(int index) const
{
    if (index < 0 || index >= static_cast<int>(dates_.size()))
        return CalendarDate::ofTime(0);
    return dates_[static_cast<std::size_t>(index)];
}

std::vector<int> Navigator::entriesFrom(int start, bool previous) const
{
    std::vector<int> entries;
    // The last index is at least 0, so with count 0 the start 0 still yields itself. With 5
    // entries, start 3 gives 3, 2, 1, 0 backward and 3, 4 forward.
    const int last = std::max(entryCount_, 1) - 1;
    for (int i = start; i >= 0 && i <= last; i += previous ? -1 : 1)
        entries.push_back(i);
    return entries;
}

std::vector<int> Navigator::fileStepEntries(int current, bool previous) const
{
    const int neighbour = current + (previous ? -1 : 1);
    if (neighbour < 0 || neighbour >= entryCount_)
        return {};
    return entriesFrom(neighbour, previous);
}

bool Navigator::hasAnotherDate(int current, bool previous) const
{
    const CalendarDate today = dateOf(current);
    const int from = previous ? 0 : current + 1;
    // Backward scans 0..current−1, capped by the count; forward scans from current+1 to the last
    // entry. One entry beyond is enough.
    const int to = previous ? std::min(current, entryCount_) : entryCount_;
    for (int i = from; i < to; ++i)
        if (liesBeyond(dateOf(i), today, previous))
            return true;
    return false;
}

std::vector<int> Navigator::dateStepEntries(int current, bool previous) const
{
    const CalendarDate today = dateOf(current);
    std::vector<int> entries;
    if (!previous) {
        // Every later entry beyond is taken, not just those of the nearest date, in catalogue
        // order.
        for (int i = current + 1; i < entryCount_; ++i)
            if (liesBeyond(dateOf(i), today, false))
                entries.push_back(i);
        return entries;
    }
    // Step back over the entries before current that are not on an earlier date, then collect runs
    // of equal dates from the nearest back. Dates A A B B C with current 4 give 2, 3, 0, 1.
    int i = std::min(current, static_cast<int>(dates_.size())) - 1;
    while (i >= 0 && !liesBeyond(dateOf(i), today, true))
        --i;
    while (i >= 0) {
        const CalendarDate date = dateOf(i);
        int first = i;
        while (first > 0 && dateOf(first - 1) == date)
            --first;
        for (int j = first; j <= i; ++j)
            entries.push_back(j);
        i = first - 1;
    }
    return entries;
}
