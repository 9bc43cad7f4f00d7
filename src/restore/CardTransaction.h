#pragma once

#include "device/PosixFile.h"
#include "restore/TerminationHold.h"

#include <QHash>
#include <QString>
#include <ctime>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

// Names the restore gives its files while they are not yet in place: a
// restore cut short by SIGKILL or a power loss leaves at worst files of this
// name, and the next restore removes those it finds in the folders it uses.
inline constexpr char kRestoreTemporaryPrefix[] = ".kvr-restore-";

// One file the restore writes, under a temporary name in its target's folder
// while the card keeps the old file of that name.
class StagedFile {
public:
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // The target's path, as messages name it.
    const QString& path() const { return path_; }
    long long size() const { return written_; }

    // Appends `size` bytes; false when they were not all written (or a
    // termination signal came), and failWrite then tells why.
    bool write(const char* data, std::size_t size);
    // The failure of the last write, as an IOException (5038 after a
    // termination signal).
    [[noreturn]] void failWrite() const;
    // Gives the file its modification time and permissions (each when
    // given), then puts it on the medium and closes it; failures raise.
    void finish(std::optional<timespec> modified, std::optional<mode_t> mode);

private:
    friend class CardTransaction;
    StagedFile(int fd, int folder, QString name, QString temporaryName, QString path, QString failureText, bool protect);

    FileDescriptor fd_;
    int folder_;
    QString name_;
    QString temporaryName_;
    QString path_;
    QString failureText_; // the restore's text for a failure of this file
    bool protect_;
    long long written_ = 0;
    int writeError_ = 0;
    bool inPlace_ = false;
    std::optional<QString> displaced_; // where the old file went while in place
};

// The card restore as one transaction below the card folder: every file is
// staged under a temporary name, and only commit puts them in place, all of
// them or, on any failure, none. Until then the card's files stay as they
// were; whatever does not commit (a failure, an exception, SIGTERM, SIGINT
// or SIGHUP) is undone when the transaction goes: staged files removed, old
// files back under their names, folders it made removed.
//
// Below the card folder nothing is reached through a link: each folder is
// opened one name at a time without following links (and made when
// missing), and a link met on the way, or in a target's place, is refused
// with its name.
class CardTransaction {
public:
    // Opens the card folder (the one the user chose, a link there is the
    // user's choice) and removes leftovers of an earlier restore in it.
    explicit CardTransaction(const QString& cardFolder);
    ~CardTransaction();
    CardTransaction(const CardTransaction&) = delete;
    CardTransaction& operator=(const CardTransaction&) = delete;

    // Whether the card's file `name` in the card folder is the file with
    // that device and inode (a link there is not).
    bool holds(const QString& name, dev_t device, ino_t inode) const;

    // A new, empty file to take the place of `relativePath` ('/' between
    // folders). `failureText` heads every failure of this file's; `protect`
    // makes it read-only (hidden on FAT) once in place.
    StagedFile& stage(const QString& relativePath, const QString& failureText, bool protect);

    // Raises 5038 (aborted) once a termination signal has come.
    void throwIfInterrupted() const;

    // Puts every staged file (all finished) in place, old files replaced in
    // one step each, and makes the folders durable. A failure on the way
    // puts back what was already replaced and raises.
    void commit();

private:
    struct Folder;

    int folder(const QString& relativeFolder, const QString& failureText);
    void checkTarget(const Folder& folder, const QString& name, const QString& path, const QString& failureText) const;
    void removeLeftovers(const Folder& folder) const;
    void putInPlace(StagedFile& file);
    void undo();

    TerminationHold hold_; // first in, last out: the undoing comes before a held signal
    std::vector<std::unique_ptr<Folder>> folders_;
    QHash<QString, int> folderIndex_;
    std::vector<std::unique_ptr<StagedFile>> files_;
    bool committed_ = false;
};
