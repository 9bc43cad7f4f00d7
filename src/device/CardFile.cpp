// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CardFile.h"

#include "device/CardFileAttributes.h"
#include "device/PosixFile.h"
#include "errors/Exception.h"
#include "recording/FileAccess.h"
#include "text/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

CardWriteFault& installedFault()
{
    static CardWriteFault fault;
    return fault;
}

// The errno a test wants `step` to fail with, 0 for none.
int injected(CardWriteStep step)
{
    return installedFault() ? installedFault()(step) : 0;
}

[[noreturn]] void fail(int errorNumber)
{
    throw IOException(systemErrorText(errorNumber));
}

// Throws when the call failed (its errno) or a test makes `step` fail.
void failIf(bool failed, CardWriteStep step)
{
    if (const int error = failed ? errno : injected(step))
        fail(error);
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// A name in the card's folder that nobody else uses, created here and
// now: O_EXCL refuses anything already there, a link included.
struct TemporaryFile {
    QString path;
    int fd = -1;
};

TemporaryFile createTemporaryBeside(const QString& path)
{
    const QFileInfo target(path);
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = '.' + target.fileName() + '.';
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        const QString candidate = target.path() + '/' + name;
        const int fd = ::open(nativePath(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {candidate, fd};
        if (errno != EEXIST)
            break;
    }
    return {};
}

void syncFolder(const QString& folder)
{
    const FileDescriptor dir(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    failIf(dir.get() < 0, CardWriteStep::SyncFolder);
    failIf(::fsync(dir.get()) != 0, CardWriteStep::SyncFolder);
}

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

void replaceCardFile(const QString& path, const QByteArray& bytes,
                     const std::function<void(const QString& writtenPath)>& verify)
{
    TemporaryFile temporary = createTemporaryBeside(path);
    if (temporary.fd < 0)
        fail(errno);
    FileDescriptor file(temporary.fd);
    try {
        failIf(false, CardWriteStep::Create);
        QByteArray stored = bytes;
        if (injected(CardWriteStep::Verify) && !stored.isEmpty())
            stored[stored.size() - 1] = static_cast<char>(~stored.back());
        failIf(!writeAll(file.get(), stored.constData(), static_cast<std::size_t>(stored.size())), CardWriteStep::Write);
        failIf(::fsync(file.get()) != 0, CardWriteStep::Sync);
        failIf(!file.close(), CardWriteStep::Close);
        verify(temporary.path);

        // The old file loses its protection only for the moment of the
        // rename, and gets it back when the rename fails.
        ICardFileAttributes& attributes = cardFileAttributes();
        const bool hadOld = attributes.clear(path);
        int renameError = injected(CardWriteStep::Rename);
        if (!renameError && ::rename(nativePath(temporary.path).constData(), nativePath(path).constData()) != 0)
            renameError = errno;
        if (renameError) {
            if (hadOld)
                attributes.protect(path);
            fail(renameError);
        }
    } catch (...) {
        ::unlink(nativePath(temporary.path).constData());
        throw;
    }
    cardFileAttributes().protect(path);
    syncFolder(QFileInfo(path).path());
}

void removeCardFile(const QString& path)
{
    cardFileAttributes().clear(path);
    ::unlink(nativePath(path).constData());
}

CardWriteFault setCardWriteFault(CardWriteFault fault)
{
    return std::exchange(installedFault(), std::move(fault));
}
