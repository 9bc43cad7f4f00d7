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
// go to a fresh temporary file in the same folder (never through a link),
// are synced, read back by `verify` (which throws when they differ), and the
// temporary file is renamed over `path`, whose folder is synced last. The
// new file ends protected (see ICardFileAttributes). On failure the
// temporary file is removed and an IOException with the system's text is
// thrown; `verify`'s own exception passes through unchanged.
void replaceCardFile(const QString& path, const QByteArray& bytes,
                     const std::function<void(const QString& writtenPath)>& verify);

// Clears the file's attributes and deletes it; a missing file is fine.
// A link is removed itself, never what it points to.
void removeCardFile(const QString& path);

// The steps of replaceCardFile, for tests that make one of them fail.
enum class CardWriteStep { Create, Write, Sync, Close, Verify, Rename, SyncFolder };
// Answers the errno a step should fail with, 0 to let it run. For Verify a
// non-zero answer makes the medium keep other bytes than those given, so
// that the read-back has something to find.
using CardWriteFault = std::function<int(CardWriteStep)>;
// Installs `fault` (empty for none) and returns the previous one.
CardWriteFault setCardWriteFault(CardWriteFault fault);
