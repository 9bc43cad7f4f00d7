#pragma once

#include <QString>

// How files written onto the card are protected: read-only, and hidden
// where the file system knows the attribute. Before a rewrite or delete the
// protection comes off again. Both steps are best effort, as on the card
// they only keep the user from touching the files by accident.
class ICardFileAttributes {
public:
    virtual ~ICardFileAttributes() = default;
    virtual void protect(const QString& path) = 0;
    virtual void unprotect(const QString& path) = 0;
};
