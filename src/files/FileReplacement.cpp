// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileReplacement.h"

#include "files/FileWriteException.h"
#include "files/TemporaryFiles.h"
#include "resources/ResourceIds.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

WriteFault& installedFault()
{
    static WriteFault fault;
    return fault;
}

// The errno `call` failed with, 0 when it went through; a test's failure
// is answered before the call is made, so that nothing happens.
template <class Call>
int attempt(WriteStep step, Call call)
{
    if (const int error = injectedWriteFault(step))
        return error;
    return call() ? 0 : errno;
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `target` is one of `keep` by its own name, a hard link or a link
// followed to its end.
bool namesAFileToKeep(const QString& target, const QStringList& keep)
{
    const QByteArray native = nativePath(target);
    struct stat entry {};
    struct stat resolved {};
    const bool entryExists = ::lstat(native.constData(), &entry) == 0;
    const bool resolvedExists = ::stat(native.constData(), &resolved) == 0;
    for (const QString& path : keep) {
        struct stat kept {};
        if (path.isEmpty() || ::stat(nativePath(path).constData(), &kept) != 0)
            continue;
        if ((entryExists && sameFile(entry, kept)) || (resolvedExists && sameFile(resolved, kept)))
            return true;
    }
    return false;
}

// Makes something under a name beside the target that nobody uses,
// recognisable as ours: hidden, the target's name, six random letters.
// `make` answers whether it made it at the native path given, and fails
// with EEXIST when the name is taken. The name made, or empty.
template <class Make>
QString makeBeside(const QString& target, Make make)
{
    const QFileInfo info(target);
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        const QString candidate = info.path() + QLatin1Char('/') + name;
        if (make(nativePath(candidate)))
            return candidate;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// While a group of files replaces its targets, each old file keeps a second
// name (a hard link beside it), so that a failure later in the group can
// put it back. Where the file system has no hard links the old file cannot
// be kept, and goes as a single replacement's would.
class KeptOldFile {
public:
    explicit KeptOldFile(const QString& target) : target_(nativePath(target))
    {
        const QString kept = makeBeside(target, [this](const QByteArray& candidate) {
            return ::link(target_.constData(), candidate.constData()) == 0;
        });
        kept_ = nativePath(kept);
        if (!kept.isEmpty())
            slot_ = rememberTemporaryFile(kept_.constData());
    }
    ~KeptOldFile()
    {
        if (!kept_.isEmpty())
            ::unlink(kept_.constData());
        forgetTemporaryFile(slot_);
    }
    KeptOldFile(const KeptOldFile&) = delete;
    KeptOldFile& operator=(const KeptOldFile&) = delete;

    // The old file back under its name, or no file where there was none.
    void putBack()
    {
        if (kept_.isEmpty() ? ::unlink(target_.constData()) == 0
                            : ::rename(kept_.constData(), target_.constData()) == 0)
            kept_.clear();
    }

private:
    QByteArray target_;
    QByteArray kept_;
    int slot_ = -1;
};

} // namespace

FileReplacement::FileReplacement(const QString& target, const QStringList& keep) : target_(target)
{
    if (namesAFileToKeep(target, keep))
        throw FileWriteException(target, resourceText(TextId::TargetIsSource));
    if (const int error = injectedWriteFault(WriteStep::Create))
        fail(error);
    temporaryPath_ = makeBeside(target, [this](const QByteArray& candidate) {
        fd_ = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd_ >= 0;
    });
    if (fd_ < 0)
        fail(errno);
    slot_ = rememberTemporaryFile(nativePath(temporaryPath_).constData());
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

FileReplacement::~FileReplacement()
{
    discardTemporary();
}

void FileReplacement::fail(int errorNumber) const
{
    throw FileWriteException(target_, systemErrorText(errorNumber));
}

void FileReplacement::discardTemporary()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!replaced_ && !temporaryPath_.isEmpty())
        ::unlink(nativePath(temporaryPath_).constData());
    forgetTemporaryFile(std::exchange(slot_, -1));
}

qint64 FileReplacement::writeData(const char* data, qint64 size)
{
    if (writeError_ != 0 || fd_ < 0)
        return -1;
    const qint64 start = pos();
    qint64 done = 0;
    while (done < size) {
        ssize_t n = 0;
        const int error = attempt(WriteStep::Write, [&] {
            do
                n = ::pwrite(fd_, data + done, static_cast<size_t>(size - done), start + done);
            while (n < 0 && errno == EINTR);
            if (n == 0)
                errno = EIO; // no progress and no reason given: still a failure
            return n > 0;
        });
        if (error) {
            writeError_ = error;
            return -1;
        }
        done += n;
    }
    size_ = std::max(size_, start + size);
    return size;
}

void FileReplacement::checkWrites() const
{
    if (writeError_ != 0)
        fail(writeError_);
}

void FileReplacement::finish()
{
    checkWrites();
    if (const int error = attempt(WriteStep::Sync, [&] { return ::fsync(fd_) == 0; }))
        fail(error);
    // A deferred write error may surface only at the close; the descriptor
    // is gone whatever it answers.
    bool closed = false;
    const int error = attempt(WriteStep::Close, [&] {
        closed = true;
        return ::close(fd_) == 0;
    });
    if (!closed)
        ::close(fd_);
    fd_ = -1;
    QIODevice::close();
    if (error)
        fail(error);
}

void FileReplacement::replaceTarget()
{
    if (const int error = attempt(WriteStep::Rename, [&] {
            return ::rename(nativePath(temporaryPath_).constData(), nativePath(target_).constData()) == 0;
        }))
        fail(error);
    replaced_ = true;
    forgetTemporaryFile(std::exchange(slot_, -1));

    const int folder = ::open(nativePath(QFileInfo(target_).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = attempt(WriteStep::SyncFolder, [&] { return folder >= 0 && ::fsync(folder) == 0; });
    if (folder >= 0)
        ::close(folder);
    if (error)
        fail(error);
}

void replaceAllOrNone(std::initializer_list<FileReplacement*> files)
{
    std::vector<std::unique_ptr<KeptOldFile>> olds;
    try {
        for (FileReplacement* file : files) {
            olds.push_back(std::make_unique<KeptOldFile>(file->target()));
            file->replaceTarget();
        }
    } catch (const FileWriteException&) {
        auto old = olds.begin();
        for (FileReplacement* file : files) {
            if (old == olds.end())
                break;
            if (file->targetReplaced())
                (*old)->putBack();
            ++old;
        }
        throw;
    }
}

int injectedWriteFault(WriteStep step)
{
    return installedFault() ? installedFault()(step) : 0;
}

WriteFault setWriteFault(WriteFault fault)
{
    return std::exchange(installedFault(), std::move(fault));
}
