// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/FileAccess.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFile(const QString& path, std::int64_t* size)
{
    // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; the type
    // is checked on what was actually opened, so no rename in between helps.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    if (size)
        *size = st.st_size;
    return fd;
}

bool isOpenableRegularFile(const QString& path)
{
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_size, std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec, st.st_dev,
                     st.st_ino};
}

namespace {

// Runs `step(done)` (one read or write of the bytes from `done` on) until
// `count` bytes are through, resuming after signals; stops early at the end
// of the file or on an error. Returns the bytes through.
template <class Step>
std::size_t repeatUntilDone(std::size_t count, Step step)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

std::size_t readAt(int fd, std::int64_t position, void* buffer, std::size_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    return repeatUntilDone(count, [&](std::size_t done) {
        return ::pread(fd, out + done, count - done, static_cast<off_t>(position + static_cast<std::int64_t>(done)));
    });
}

std::size_t writeAll(int fd, const void* data, std::size_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(data);
    return repeatUntilDone(count, [&](std::size_t done) { return ::write(fd, in + done, count - done); });
}

int createUnnamedTemporaryFile()
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return fd;
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/obvXXXXXX"));
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(pattern.constData());
    return named;
}

QString descriptorPath(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}
