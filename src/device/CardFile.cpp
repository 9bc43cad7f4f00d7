// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CardFile.h"

#include "device/CardFileAttributes.h"
#include "files/FileReplacement.h"
#include "files/FileWriteException.h"
#include "recording/FileAccess.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace {

// Set only through setCardReadBackFault; while true, replaceCardFile stores bytes that differ from
// those given.
bool gCorruptReadBack = false;

} // namespace

CardFileReader::CardFileReader(const QString& path)
{
    fd_ = openRegularFile(path);
}

CardFileReader::~CardFileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Loops because ::read may return fewer bytes than asked; EINTR is retried. Asking 100 with 60
// left returns 60; an error returns -1 and drops the count read so far.
long long CardFileReader::read(void* buffer, long long size)
{
    auto* out = static_cast<char*>(buffer);
    long long done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, out + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

QString replaceCardFile(const QString& path, const QByteArray& bytes,
                        const std::function<void(const QString& writtenPath)>& verify)
{
    FileReplacement file(path);
    QByteArray stored = bytes;
    // Inverts only the last byte; empty content is written as given.
    if (gCorruptReadBack && !stored.isEmpty())
        stored[stored.size() - 1] = static_cast<char>(~stored.back());
    file.write(stored);
    file.finish();
    // Runs on the temporary file before the rename, so a mismatch leaves the old file in place.
    verify(file.temporaryPath());

    // The old file loses its protection only for the moment of the rename,
    // and gets it back when the rename fails.
    ICardFileAttributes& attributes = cardFileAttributes();
    const bool hadOld = attributes.clear(path);
    try {
        file.replaceTarget();
    } catch (const FileWriteException&) {
        // Protection is put back when an old file existed or the new one already took its name.
        if (hadOld || file.targetReplaced())
            attributes.protect(path);
        throw;
    }
    return protectionNotice(path, attributes.protect(path));
}

void removeCardFile(const QString& path)
{
    // Failures of both steps are ignored, so a missing file passes quietly.
    cardFileAttributes().clear(path);
    ::unlink(QFile::encodeName(path).constData());
}

void setCardReadBackFault(bool corrupt)
{
    gCorruptReadBack = corrupt;
}
