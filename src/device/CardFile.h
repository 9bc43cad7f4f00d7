// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// How the viewer reads and writes its small files on the card.

// Reads one file, but only a regular one: a FIFO or device put in its place
// is refused at once instead of stalling the viewer. Links are followed.
class CardFileReader {
public:
    explicit CardFileReader(const QString& path);
    ~CardFileReader();
    CardFileReader(const CardFileReader&) = delete;
    CardFileReader& operator=(const CardFileReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Fills `buffer` unless the file ends first: the bytes read, 0 at the
    // end, -1 on a read error.
    long long read(void* buffer, long long size);

private:
    int fd_ = -1;
};

// Replaces the file at `path` with `bytes` so that the card holds either the
// old file, untouched, or the new one, complete and on the medium: the bytes
// go through a FileReplacement (a temporary file beside it, never through a
// link), are read back by `verify` (which throws when they differ) before
// the temporary file takes the file's name, and the new file is then
// protected (see ICardFileAttributes). On failure nothing but the old file
// is left and a FileWriteException names the file and the system's reason;
// `verify`'s own exception passes through unchanged. Returns what the user
// should still be told: empty, or that the new file could not be made
// read-only (protectionNotice).
QString replaceCardFile(const QString& path, const QByteArray& bytes,
                        const std::function<void(const QString& writtenPath)>& verify);

// Clears the file's attributes and deletes it; a missing file is fine.
// A link is removed itself, never what it points to.
void removeCardFile(const QString& path);

// For tests: makes the medium keep other bytes than those given, so that
// the read-back has something to find. The other steps fail through
// setWriteFault (files/FileReplacement.h).
void setCardReadBackFault(bool corrupt);
