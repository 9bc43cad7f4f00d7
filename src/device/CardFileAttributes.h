// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Files the viewer writes onto the card end read-only, and hidden where the
// card's file system knows the attribute (FAT). Every rewrite or delete
// clears them first. Behind this seam so that tests can see what was asked.
// Both operations refuse to act through a symbolic link or on anything but a
// regular file, and report whether they succeeded; callers treat a failure
// as harmless, as the attributes protect against accidents only.
class ICardFileAttributes {
public:
    virtual ~ICardFileAttributes() = default;

    // Read-only, and hidden on FAT.
    virtual bool protect(const QString& path) = 0;
    // Writable by its owner and, on FAT, visible again.
    virtual bool clear(const QString& path) = 0;
};

// The seam every writer of card files goes through.
ICardFileAttributes& cardFileAttributes();
// Installs `attributes` (not owned; nullptr restores the system's) and
// returns the previous one.
ICardFileAttributes* setCardFileAttributes(ICardFileAttributes* attributes);

// The real one: FAT_IOCTL_SET_ATTRIBUTES where statfs names a FAT file
// system, chmod a-w elsewhere.
class SystemCardFileAttributes : public ICardFileAttributes {
public:
    bool protect(const QString& path) override;
    bool clear(const QString& path) override;
};
