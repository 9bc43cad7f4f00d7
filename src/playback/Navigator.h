// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recording/Catalogue.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A day of the local calendar.
struct CalendarDate {
    int year = 0, month = 0, day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
    static CalendarDate ofTime(std::int64_t seconds);
};

// The catalogue of the open folder and every rule for moving through it:
// which file is next or previous, which files lie on another date, and in
// which order the files of a step are tried. It opens nothing itself; the
// player opens what it names.
class Navigator {
public:
    // The folder of `path` (returns the index to open first; the entry count
    // becomes the number of files), or `path` alone (entry count 0: a single
    // file has no neighbours).
    int loadCatalogue(const QString& path);
    int setSingleFile(const QString& path);

    std::optional<QString> entryPath(int index) const;
    int entryCount() const { return entryCount_; }
    // The header time of an entry, 0 when it has none or is not in the catalogue.
    std::int64_t entryTime(int index) const;

    // The entries a step from `current` tries, in order: the neighbour and
    // every file after it in the direction of travel (a single file: none).
    std::vector<int> fileStepEntries(int current, bool previous) const;
    // From `start` on in the direction of travel, `start` included: what an
    // open tries when the chosen file cannot be read.
    std::vector<int> entriesFrom(int start, bool previous) const;

    // True when some entry on that side of `current` lies on another date.
    bool hasAnotherDate(int current, bool previous) const;
    // The entries a date step from `current` tries, in order. Forward: every
    // later entry on a later date. Backward: the nearest earlier date's
    // files, its first file first, then the dates before it the same way.
    std::vector<int> dateStepEntries(int current, bool previous) const;

private:
    void setCatalogue(Catalogue catalogue, int entryCount);
    CalendarDate dateOf(int index) const;

    Catalogue catalogue_;
    std::vector<CalendarDate> dates_; // the local date of each entry, worked out once per catalogue
    int entryCount_ = 0;
};
