// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CardFileAttributes.h"

#include "files/FileWriteException.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// These are the only FAT attribute bits that protect sets and clear removes; changeFatAttributes
// passes every other bit through.
constexpr __u32 kFatProtectBits = ATTR_HIDDEN | ATTR_RO;
// protect strips write permission from owner, group and others, but clear gives back only the
// owner's.
constexpr mode_t kAllWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// The substitute installed by setCardFileAttributes, not owned here; nullptr while the system
// implementation is in use.
ICardFileAttributes* gInstalled = nullptr;

// The regular file itself, never what a link points to; O_NONBLOCK so that
// a FIFO in its place cannot stall the open.
class RegularFile {
public:
    explicit RegularFile(const QString& path)
    {
        // Every later check and change acts on this descriptor, so it concerns the file that was
        // opened even if the path is replaced meanwhile.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            // With O_NOFOLLOW a symbolic link fails with ELOOP. It is reported as EPERM so callers
            // see a refusal.
            openError_ = errno == ELOOP ? EPERM : errno; // a link: not ours to change
        } else if (::fstat(fd_, &stat_) != 0 || !S_ISREG(stat_.st_mode)) {
            ::close(fd_);
            // A FIFO, directory or device is closed again and counts as not opened, so protect and
            // clear never act on it.
            fd_ = -1;
            openError_ = EPERM;
        }
    }
    ~RegularFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int openError() const { return openError_; }
    int fd() const { return fd_; }
    // Keeps the permission, set-id and sticky bits only, the form fchmod takes back.
    mode_t mode() const { return stat_.st_mode & 07777; }

    bool onFat() const
    {
        struct statfs fs {};
        // A failed fstatfs counts as not FAT, which sends protect and clear to the permission
        // bits.
        return ::fstatfs(fd_, &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC;
    }

    // SET replaces the low eight attribute bits: read, modify, write.
    bool changeFatAttributes(__u32 set, __u32 cleared) const
    {
        __u32 attributes = 0;
        if (::ioctl(fd_, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0)
            return false;
        // Example: attributes 0x20 with set = ATTR_HIDDEN | ATTR_RO become 0x23. Clearing the same
        // bits returns 0x20.
        attributes = (attributes | set) & ~cleared;
        return ::ioctl(fd_, FAT_IOCTL_SET_ATTRIBUTES, &attributes) == 0;
    }

private:
    int fd_ = -1;
    int openError_ = 0;
    struct stat stat_ {};
};

} // namespace

Protection SystemCardFileAttributes::protect(const QString& path)
{
    const RegularFile file(path);
    if (!file.isOpen())
        return {file.openError()};
    // If the driver refuses the ioctl, the permission bits are tried next, so protection can still
    // succeed.
    if (file.onFat() && file.changeFatAttributes(kFatProtectBits, 0))
        return {};
    // errno here comes from fchmod, so a failed protect reports the last way tried. Example: mode
    // 0644 becomes 0444.
    return {::fchmod(file.fd(), file.mode() & ~kAllWrite) == 0 ? 0 : errno};
}

bool SystemCardFileAttributes::clear(const QString& path)
{
    const RegularFile file(path);
    if (!file.isOpen())
        return false;
    if (file.onFat())
        return file.changeFatAttributes(0, kFatProtectBits);
    // Only the owner's write bit comes back: 0444 becomes 0644, while a file that was 0666 before
    // protect stays 0644.
    return ::fchmod(file.fd(), file.mode() | S_IWUSR) == 0;
}

QString protectionNotice(const QString& path, Protection protection)
{
    if (protection.applied())
        return {};
    return resourceText(TextId::NotMadeReadOnly) + QLatin1Char('\n') +
           fileAndReason(path, systemErrorText(protection.error));
}

ICardFileAttributes& cardFileAttributes()
{
    static SystemCardFileAttributes system;
    // Built on first use; while gInstalled is set, the substitute answers instead.
    return gInstalled ? *gInstalled : system;
}

ICardFileAttributes* setCardFileAttributes(ICardFileAttributes* attributes)
{
    ICardFileAttributes* previous = gInstalled;
    gInstalled = attributes;
    // Handing back the previous value lets substitutes nest, as the fake restores it in its
    // destructor.
    return previous;
}
