// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/RecorderFiles.h"

#include "device/PosixFile.h"
#include "errors/Exception.h"
#include "imaging/ResourceImages.h"
#include "restore/CabinetExtractor.h"
#include "restore/CardTransaction.h"
#include "restore/RestoreFailure.h"
#include "text/TextTable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The id looked up among the "BINARY" resources. When that lookup fails, the build carries no
// archive.
constexpr int kArchiveResource = 309;

} // namespace

QString viewerNameOnCard()
{
    return resourceText(TextId::CardProgramName);
}

std::vector<QString> extractRecorderFiles(CardTransaction& card)
{
    ResourceBytes archive{};
    try {
        archive = resourceData(QStringLiteral("BINARY"), kArchiveResource);
    } catch (const Exception&) {
        // Any lookup failure becomes this one text, whatever the lookup's own message was.
        throw IOException(resourceText(TextId::DeviceProgramNotBundled));
    }
    return extractCabinet({archive.data, archive.size}, card);
}

void copyViewerToCard(CardTransaction& card, const QString& programPath)
{
    const QString failed = resourceText(TextId::ViewerNotCopied);
    // Size and content both come through this one descriptor, not the path, so the check after the
    // loop compares like with like.
    FileDescriptor source(::open(QFile::encodeName(programPath).constData(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    // Short-circuit skips fstat when open failed, so errno belongs to whichever call failed.
    if (source.get() < 0 || ::fstat(source.get(), &sourceInfo) != 0)
        throw restoreFailure(failed, programPath, errno);
    // The same file, however it is spelt: the viewer runs from the card.
    if (card.holds(viewerNameOnCard(), sourceInfo.st_dev, sourceInfo.st_ino))
        return;

    // Staged only after the holds check, so running from the card leaves no temporary file.
    StagedFile& copy = card.stage(viewerNameOnCard(), failed, false);
    char buffer[64 * 1024];
    for (;;) {
        // read returns 0 at end of file. EINTR is retried, and any other error aborts with its
        // errno.
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw restoreFailure(failed, programPath, errno);
        if (got == 0)
            break;
        // failWrite always throws, so the loop never goes on after a short write.
        if (!copy.write(buffer, static_cast<std::size_t>(got)))
            copy.failWrite();
    }
    // A program replaced while it was read is not copied half old, half new.
    if (copy.size() != sourceInfo.st_size)
        throw restoreFailure(failed, programPath);
    // The mask keeps only permission bits, dropping the file type and the setuid, setgid and
    // sticky bits: 0104755 becomes 0755.
    copy.finish(sourceInfo.st_mtim, sourceInfo.st_mode & 0777);
}
