// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a file was made read-only: 0, or the errno of the last way tried
// (neither the FAT attribute nor the permission bits could be set).
struct Protection {
    int error = 0;
    bool applied() const { return error == 0; }
};

// What the user is told about a file `protection` left writable: text 6201,
// the file and the reason; empty when it was applied.
QString protectionNotice(const QString& path, Protection protection);

// Files the viewer writes onto the card end read-only, and hidden where the
// card's file system knows the attribute (FAT). Every rewrite or delete
// clears them first. Behind this seam so that tests can see what was asked.
// Both operations refuse to act through a symbolic link or on anything but a
// regular file, and report whether they succeeded. A file left writable
// still holds what it should, so callers go on, but tell the user
// (protectionNotice): the attributes guard against accidents only.
class ICardFileAttributes {
public:
    virtual ~ICardFileAttributes() = default;

    // Read-only, and hidden on FAT.
    virtual Protection protect(const QString& path) = 0;
    // Writable by its owner and, on FAT, visible again.
    virtual bool clear(const QString& path) = 0;
};

// The seam every writer of card files goes through.
ICardFileAttributes& cardFileAttributes();
// Installs `attributes` (not owned; nullptr restores the system's) and
// returns the previous one.
ICardFileAttributes* setCardFileAttributes(ICardFileAttributes* attributes);

// The real one: FAT_IOCTL_SET_ATTRIBUTES where statfs names a FAT file
// system (chmod a-w when the driver refuses it), chmod a-w elsewhere.
class SystemCardFileAttributes : public ICardFileAttributes {
public:
    Protection protect(const QString& path) override;
    bool clear(const QString& path) override;
};
