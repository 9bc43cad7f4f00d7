/*
 * Stages files in the card folder under random temporary names and puts them under their real
 * names only on commit, undoing its work otherwise. Folders are opened by descriptor one name at a
 * time and kept in folders_, found again by relative path through folderIndex_; each StagedFile
 * names its folder by index. A caller stages a file, writes it, and calls finish() to sync and
 * close it. Once all files are done, commit() renames each into place, syncs every folder, then
 * deletes displaced old files and protects the new ones. Destroyed uncommitted, the transaction
 * runs undo().
 */
#include "restore/CardTransaction.h"

#include "device/CardFile.h"
#include "device/CardFileAttributes.h"
#include "files/FileReplacement.h"
#include "resources/ResourceIds.h"
#include "restore/CabinetError.h"
#include "restore/RestoreFailure.h"
#include "text/TextTable.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct CardTransaction::Folder {
    Folder(int descriptor, QString folderPath, int parentIndex, QString nameInParent, bool madeHere)
        : fd(descriptor), path(std::move(folderPath)), parent(parentIndex), name(std::move(nameInParent)),
          made(madeHere)
    {
    }

    FileDescriptor fd;
    QString path;   // as messages name it
    // Lets undo() remove a made folder through its parent's descriptor.
    int parent;     // index, -1 for the card folder
    QString name;   // in the parent
    // Only folders made here are removed by undo().
    bool made;      // by this transaction
};

namespace {

QByteArray native(const QString& name)
{
    return QFile::encodeName(name);
}

// The fixed prefix lets removeLeftovers recognise these names. stage() draws again when a name
// clashes.
QString temporaryName()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QString::fromLatin1(kRestoreTemporaryPrefix);
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

// The errno of the call when it failed, else what a test makes the step fail with.
int failureOf(bool failed, WriteStep step)
{
    return failed ? errno : injectedWriteFault(step);
}

// Whether the system has no swap of two names (FAT before 6.0, FUSE): then
// the old file is moved aside first.
bool exchangeUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

StagedFile::StagedFile(int fd, int folder, QString name, QString temporaryName, QString path, QString failureText,
                       bool protect)
    : fd_(fd), folder_(folder), name_(std::move(name)), temporaryName_(std::move(temporaryName)),
      path_(std::move(path)), failureText_(std::move(failureText)), protect_(protect)
{
}

// Returns false from the first failure on, since writeError_ is never cleared. An interrupt fails
// the write with EINTR before anything is written.
bool StagedFile::write(const char* data, std::size_t size)
{
    if (TerminationHold::interrupted())
        writeError_ = EINTR;
    else if (const int error = failureOf(!writeAll(fd_.get(), data, size), WriteStep::Write))
        writeError_ = error;
    else
        written_ += static_cast<long long>(size);
    return writeError_ == 0;
}

// Always throws: a user abort when a termination signal arrived, otherwise the stage's failure
// text with the path and the recorded error.
void StagedFile::failWrite() const
{
    if (TerminationHold::interrupted())
        throw IOException(cabinetErrorText(CabinetError::UserAbort));
    throw restoreFailure(failureText_, path_, writeError_);
}

void StagedFile::finish(std::optional<timespec> modified, std::optional<mode_t> mode)
{
    // Permissions and times that cannot be set (FUSE answers ENOSYS) leave
    // the file as it is, as the system made it.
    if (mode)
        ::fchmod(fd_.get(), *mode);
    if (modified) {
        // The first entry, the access time, is left as it is; the second sets the modification
        // time.
        const timespec times[2] = {{0, UTIME_OMIT}, *modified};
        ::futimens(fd_.get(), times);
    }
    // The data is synced before the descriptor closes, so it is on the card before commit()
    // renames it into place.
    if (const int error = failureOf(::fsync(fd_.get()) != 0, WriteStep::Sync))
        throw restoreFailure(failureText_, path_, error);
    if (const int error = failureOf(!fd_.close(), WriteStep::Close))
        throw restoreFailure(failureText_, path_, error);
}

// The card folder becomes folders_[0], filed under the empty relative path with parent -1.
// Temporaries from an earlier run are removed at once.
CardTransaction::CardTransaction(const QString& cardFolder)
{
    const int fd = ::open(native(cardFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw restoreFailure(cabinetErrorText(CabinetError::TargetFile), cardFolder, errno);
    folders_.push_back(std::make_unique<Folder>(fd, cardFolder, -1, QString(), false));
    folderIndex_.insert(QString(), 0);
    removeLeftovers(*folders_.front());
}

CardTransaction::~CardTransaction()
{
    if (!committed_)
        undo();
}

// Compares device and inode of the name in the card folder, without following a link, so a name
// now holding a different file gives false.
bool CardTransaction::holds(const QString& name, dev_t device, ino_t inode) const
{
    struct stat found {};
    return ::fstatat(folders_.front()->fd.get(), native(name).constData(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
           found.st_dev == device && found.st_ino == inode;
}

void CardTransaction::throwIfInterrupted() const
{
    if (TerminationHold::interrupted())
        throw IOException(cabinetErrorText(CabinetError::UserAbort));
}

StagedFile& CardTransaction::stage(const QString& relativePath, const QString& failureText, bool protect)
{
    throwIfInterrupted();
    // Splits at the last slash: "a/b/c.txt" gives folder "a/b" and name "c.txt". "c.txt" has no
    // slash, so the folder is the card folder and mid(0) keeps the whole name.
    const qsizetype slash = relativePath.lastIndexOf(QChar('/'));
    const int at = folder(slash < 0 ? QString() : relativePath.left(slash), failureText);
    const Folder& where = *folders_[at];
    const QString name = relativePath.mid(slash + 1);
    const QString path = where.path + QChar('/') + name;
    // Refusing a link, folder or special file here stops the stage before any byte is written.
    checkTarget(where, name, path, failureText);

    // A name drawn twice is drawn again; a hundred times means something else is wrong.
    for (int attempt = 0;; ++attempt) {
        QString temporary = temporaryName();
        // O_EXCL with O_NOFOLLOW only ever creates a new file, never opening one that exists or
        // following a link.
        const int fd = ::openat(where.fd.get(), native(temporary).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // A clash is drawn again while attempt is below 100; the next clash falls through and is
        // reported.
        if (fd < 0 && errno == EEXIST && attempt < 100)
            continue;
        // failureOf can report an injected fault even though the open succeeded. The file just
        // created is then closed and removed.
        if (const int error = failureOf(fd < 0, WriteStep::Create)) {
            if (fd >= 0) {
                ::close(fd);
                ::unlinkat(where.fd.get(), native(temporary).constData(), 0);
            }
            throw restoreFailure(failureText, path, error);
        }
        files_.push_back(std::unique_ptr<StagedFile>(
            new StagedFile(fd, at, name, std::move(temporary), path, failureText, protect)));
        return *files_.back();
    }
}

// The folder's index, opened (or made) one name at a time from the card
// folder, never through a link.
int CardTransaction::folder(const QString& relativeFolder, const QString& failureText)
{
    if (const auto known = folderIndex_.constFind(relativeFolder); known != folderIndex_.constEnd())
        return *known;
    const qsizetype slash = relativeFolder.lastIndexOf(QChar('/'));
    // Parents resolve first, recursively: "a/b" opens or makes "a", then "b" inside it, each level
    // cached in folderIndex_.
    const int parentIndex = folder(slash < 0 ? QString() : relativeFolder.left(slash), failureText);
    const Folder& parent = *folders_[parentIndex];
    const QString name = relativeFolder.mid(slash + 1);
    const QByteArray nativeName = native(name);
    const QString path = parent.path + QChar('/') + name;
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    bool made = false;
    int fd = ::openat(parent.fd.get(), nativeName.constData(), kFlags);
    // A missing folder is made and marked as made, so undo() can remove it. It is then opened with
    // the same flags.
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(parent.fd.get(), nativeName.constData(), 0755) != 0)
            throw restoreFailure(failureText, path, errno);
        made = true;
        fd = ::openat(parent.fd.get(), nativeName.constData(), kFlags);
    }
    if (fd < 0) {
        // errno is kept before fstatat can change it. A link at the name, which O_NOFOLLOW makes
        // openat refuse, is reported with its own text.
        const int error = errno;
        struct stat found {};
        if (::fstatat(parent.fd.get(), nativeName.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(found.st_mode))
            throw restoreFailure(failureText, path, resourceText(TextId::RestoreLinkInTheWay));
        throw restoreFailure(failureText, path, error);
    }
    folders_.push_back(std::make_unique<Folder>(fd, path, parentIndex, name, made));
    const int index = static_cast<int>(folders_.size()) - 1;
    folderIndex_.insert(relativeFolder, index);
    if (!made)
        removeLeftovers(*folders_.back());
    return index;
}

// What stands at a target's name may be replaced only when it is a file.
void CardTransaction::checkTarget(const Folder& folder, const QString& name, const QString& path,
                                  const QString& failureText) const
{
    struct stat found {};
    // A name that does not exist yet is fine; any other lookup error is reported with its errno.
    if (::fstatat(folder.fd.get(), native(name).constData(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        throw restoreFailure(failureText, path, errno);
    }
    if (S_ISLNK(found.st_mode))
        throw restoreFailure(failureText, path, resourceText(TextId::RestoreLinkInTheWay));
    if (S_ISDIR(found.st_mode))
        throw restoreFailure(failureText, path, EISDIR);
    if (!S_ISREG(found.st_mode))
        throw restoreFailure(failureText, path, resourceText(TextId::RestoreNotRegularFile));
}

void CardTransaction::removeLeftovers(const Folder& folder) const
{
    // A duplicate descriptor is listed because closedir closes what fdopendir was given, and
    // folder.fd must stay open. A failure here just skips the cleanup.
    const int listed = ::fcntl(folder.fd.get(), F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    // Names are collected first and deleted only after closedir, so unlinking does not disturb the
    // listing.
    QStringList leftovers;
    while (const dirent* entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, kRestoreTemporaryPrefix, sizeof kRestoreTemporaryPrefix - 1) == 0)
            leftovers << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    for (const QString& name : leftovers) {
        struct stat found {};
        // Only regular files are removed, their attributes cleared before unlinking.
        if (::fstatat(folder.fd.get(), native(name).constData(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(found.st_mode)) {
            cardFileAttributes().clear(folder.path + QChar('/') + name);
            ::unlinkat(folder.fd.get(), native(name).constData(), 0);
        }
    }
}

// Files go into place in staging order, with an interrupt check before each, and then every folder
// is synced. committed_ is set only after that, so any throw before it leaves undo() to the
// destructor.
void CardTransaction::commit()
{
    for (const std::unique_ptr<StagedFile>& file : files_) {
        throwIfInterrupted();
        putInPlace(*file);
    }
    for (const std::unique_ptr<Folder>& folder : folders_)
        if (const int error = failureOf(::fsync(folder->fd.get()) != 0, WriteStep::SyncFolder))
            throw restoreFailure(cabinetErrorText(CabinetError::TargetFile), folder->path, error);
    committed_ = true;

    // From here the steps' results are not checked: displaced old files are deleted and new files
    // protected.
    for (const std::unique_ptr<StagedFile>& file : files_) {
        const Folder& folder = *folders_[file->folder_];
        if (file->displaced_) {
            cardFileAttributes().clear(folder.path + QChar('/') + *file->displaced_);
            ::unlinkat(folder.fd.get(), native(*file->displaced_).constData(), 0);
        }
        if (file->protect_)
            cardFileAttributes().protect(file->path_);
    }
}

// Swaps the staged file with the old one where the system can, so that the
// name never goes missing; otherwise moves the old one aside first.
void CardTransaction::putInPlace(StagedFile& file)
{
    const Folder& folder = *folders_[file.folder_];
    const int fd = folder.fd.get();
    const QByteArray name = native(file.name_);
    const QByteArray temporary = native(file.temporaryName_);
    if (const int error = injectedWriteFault(WriteStep::Rename))
        throw restoreFailure(file.failureText_, file.path_, error);

    struct stat found {};
    // When the name cannot be looked up, a plain rename puts the file in place and nothing is
    // displaced.
    if (::fstatat(fd, name.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        if (::renameat(fd, temporary.constData(), fd, name.constData()) != 0)
            throw restoreFailure(file.failureText_, file.path_, errno);
        file.inPlace_ = true;
        return;
    }
    // The target is checked again, as it may have changed since stage().
    checkTarget(folder, file.name_, file.path_, file.failureText_);
    // The exchange leaves the old file under the temporary name. It is recorded as displaced, so
    // commit() deletes it or undo() swaps it back.
    if (::renameat2(fd, temporary.constData(), fd, name.constData(), RENAME_EXCHANGE) == 0) {
        file.inPlace_ = true;
        file.displaced_ = file.temporaryName_;
        return;
    }
    if (!exchangeUnsupported(errno))
        throw restoreFailure(file.failureText_, file.path_, errno);
    // Without an exchange, the old file moves to a fresh random name first, so for a moment the
    // name is missing.
    const QString aside = temporaryName();
    if (::renameat(fd, name.constData(), fd, native(aside).constData()) != 0)
        throw restoreFailure(file.failureText_, file.path_, errno);
    if (::renameat(fd, temporary.constData(), fd, name.constData()) != 0) {
        // errno is kept because the rename that moves the old file back may change it.
        const int error = errno;
        ::renameat(fd, native(aside).constData(), fd, name.constData());
        throw restoreFailure(file.failureText_, file.path_, error);
    }
    file.inPlace_ = true;
    file.displaced_ = aside;
}

// Latest first: old files back over the new ones, staged files removed,
// then the folders made for them, deepest first.
void CardTransaction::undo()
{
    // A file not yet in place only loses its temporary. One that displaced another gets the old
    // file renamed back over it. One that replaced nothing is deleted.
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
        StagedFile& file = **it;
        const int fd = folders_[file.folder_]->fd.get();
        if (file.fd_.get() >= 0)
            file.fd_.close();
        if (!file.inPlace_)
            ::unlinkat(fd, native(file.temporaryName_).constData(), 0);
        else if (file.displaced_)
            ::renameat(fd, native(*file.displaced_).constData(), fd, native(file.name_).constData());
        else
            ::unlinkat(fd, native(file.name_).constData(), 0);
    }
    // Folders were made after their parents, so reverse order removes the deepest first. A folder
    // still holding files stays, since AT_REMOVEDIR removes only empty ones.
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
        const Folder& folder = **it;
        if (folder.made)
            ::unlinkat(folders_[folder.parent]->fd.get(), native(folder.name).constData(), AT_REMOVEDIR);
    }
    // Every folder is synced, with results ignored, so the undone state reaches the card.
    for (const std::unique_ptr<Folder>& folder : folders_)
        ::fsync(folder->fd.get());
}
