// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/framework/DialogMutex.h"

#include "text/TextTable.h"
#include "ui/framework/MessageBox.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString DialogMutex::lockFilePath(const QString& name)
{
    // Prefers the per-user runtime folder. If that is unset or missing, the lock goes in the temp
    // folder with the uid in its name, e.g. "<temp>/name-1000.lock", so different users never
    // block each other.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + '/' + name + QStringLiteral(".lock");
    return QDir::tempPath() + '/' + name + QStringLiteral("-%1.lock").arg(::getuid());
}

DialogMutex::DialogMutex(const QString& name, QWidget* warningOwner) : name_(name)
{
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock. Mode
    // 0600 applies only when the file is created.
    const int fd = ::open(QFile::encodeName(lockFilePath(name)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return; // no marker: nothing is shown
    // LOCK_NB returns at once instead of waiting for the other holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return;
    }
    // errno is read before close, which may overwrite it. A flock failure other than EWOULDBLOCK
    // closes without any warning.
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    if (heldElsewhere)
        showMessageBox(warningOwner, resourceText(TextId::SettingsDialogOpenElsewhere), TextId::CaptionWarning, MessageIcon::Warning);
}

DialogMutex::~DialogMutex()
{
    // The lock belongs to this open file; closing its only descriptor frees it. The file itself
    // stays on disk.
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}
