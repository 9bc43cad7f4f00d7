// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One recording data file of a folder, with the date-time of its header.
struct CatalogueEntry {
    QString path;
    std::int64_t time = 0; // seconds since 1970 UTC; 0 when the header date is not valid
};

using Catalogue = std::vector<CatalogueEntry>;

// True for names of the recorder's form DDDD_DDD.DAT (ASCII digits, the
// extension in any letter case). Takes a path or a bare name.
bool isDataFileName(const QString& pathOrName);

// Where a path's folder lies, and how to join names onto it so that a
// joined path names a file of the same folder the path does.
struct Folder {
    QString listPath; // what to enumerate (and what must exist)
    QString prefix;   // what to put before a name
};
Folder folderOf(const QString& path);

// The names of `folder`'s recording data files, sorted by name. Folders
// and special files bearing such a name are listed too, so that they are
// reported rather than vanish. Raises VideoArchiveException (5510) when the
// folder does not exist.
QStringList dataFileNames(const QDir& folder);

struct ScanResult {
    int count;
    int startIndex;
};

// Lists every recording data file in the folder of `chosenPath`, sorted by
// header time (ties by name), and finds the chosen file among them (index 0
// when it is not found exactly). Replaces `catalogue` on success; raises
// VideoArchiveException (5510) and leaves it unchanged on failure.
ScanResult scanFolder(const QString& chosenPath, Catalogue& catalogue);
