// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/RecorderFiles.h"

#include "device/CardFileAttributes.h"
#include "errors/Exception.h"
#include "imaging/ResourceImages.h"
#include "restore/CabinetExtractor.h"
#include "device/PosixFile.h"
#include "text/TextTable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kArchiveResource = 309;

// Copies the whole of `from` to `to`, with its permissions and modification
// time; true when every byte arrived on the medium and the file was closed
// cleanly.
bool copyContents(int from, const struct stat& source, FileDescriptor& to)
{
    char buffer[64 * 1024];
    off_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!writeAll(to.get(), buffer, static_cast<std::size_t>(got)))
            return false;
        copied += got;
    }
    struct stat written {};
    if (copied != source.st_size || ::fstat(to.get(), &written) != 0 || written.st_size != source.st_size)
        return false;
    const timespec times[2] = {source.st_atim, source.st_mtim};
    ::fchmod(to.get(), source.st_mode & 0777);
    ::futimens(to.get(), times);
    return ::fsync(to.get()) == 0 && to.close();
}

} // namespace

QString viewerNameOnCard()
{
    return resourceText(TextId::CardProgramName);
}

std::vector<QString> extractRecorderFiles(const QString& cardFolder)
{
    ResourceBytes archive{};
    try {
        archive = resourceData(QStringLiteral("BINARY"), kArchiveResource);
    } catch (const Exception&) {
        throw IOException(resourceText(TextId::DeviceProgramNotBundled));
    }
    return extractCabinet({archive.data, archive.size}, cardFolder);
}

void copyViewerToCard(const QString& cardFolder, const QString& programPath)
{
    const IOException failed(resourceText(TextId::SomeFilesNotExtracted));
    const QString target = cardFolder + QChar('/') + viewerNameOnCard();
    const QByteArray targetPath = QFile::encodeName(target);

    FileDescriptor source(::open(QFile::encodeName(programPath).constData(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    if (source.get() < 0 || ::fstat(source.get(), &sourceInfo) != 0)
        throw failed;
    // The same file, however it is spelt: the viewer runs from the card.
    struct stat targetInfo {};
    const bool targetExists = ::lstat(targetPath.constData(), &targetInfo) == 0;
    if (targetExists && targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)
        return;

    // The copy is made beside the target and takes its place only when whole.
    QByteArray temporary = QFile::encodeName(cardFolder + QStringLiteral("/.kvr-copy-XXXXXX"));
    FileDescriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
    if (copy.get() < 0)
        throw failed;
    bool done = copyContents(source.get(), sourceInfo, copy);
    if (done) {
        if (targetExists)
            cardFileAttributes().clear(target);
        done = ::rename(temporary.constData(), targetPath.constData()) == 0;
    }
    if (!done) {
        ::unlink(temporary.constData());
        throw failed;
    }
}
