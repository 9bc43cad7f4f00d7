// SPDX-License-Identifier: GPL-3.0-or-later
#include "EvidenceCommands.h"

#include "ToolOutput.h"

#include "export/ClipExport.h"
#include "export/ExportProgress.h"
#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"

#include <QSaveFile>
#include <cstdio>
#include <cstring>

namespace {

// "--from S" and "--to S" in any order, each at most once.
bool parseRange(int argc, char** argv, ClipExportRequest& request)
{
    bool fromSeen = false;
    for (int i = 0; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        bool ok = false;
        // "12.5" gives 12.5, while "12s" fails the whole parse.
        const double seconds = QString::fromLatin1(argv[i + 1]).toDouble(&ok);
        if (!ok)
            return false;
        if (std::strcmp(argv[i], "--from") == 0 && !fromSeen) {
            request.fromSeconds = seconds;
            fromSeen = true;
        } else if (std::strcmp(argv[i], "--to") == 0 && !request.toSeconds) {
            request.toSeconds = seconds;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int exportCommand(const QString& source, const QString& target, int argc, char** argv)
{
    ClipExportRequest request;
    request.source = source;
    request.target = target;
    if (!parseRange(argc, argv, request))
        return kExitUsage;
    // With no progress output, stdout carries only the result lines.
    SilentExportProgress progress;
    const ClipExportResult result = exportClip(request, progress);
    // The manifest path on one line, then the hash, two spaces and the clip path, the layout
    // sha256sum prints.
    std::printf("%s\n%s  %s\n", result.manifestPath.toStdString().c_str(), result.clipSha256.toStdString().c_str(),
                result.clipPath.toStdString().c_str());
    return kExitOk;
}

int jpegCommand(const QString& source, const QString& indexText, const QString& target)
{
    bool ok = false;
    const int index = indexText.toInt(&ok);
    if (!ok)
        return kExitUsage;
    VideoArchive archive;
    SilentLoadingProgress progress;
    archive.open(source, progress);
    const std::vector<std::uint8_t> jpeg = archive.readJpeg(index);
    // A slot without a picture exits with kExitNoPicture, and no file is created.
    if (jpeg.empty())
        return kExitNoPicture;
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file at
    // the target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size())) != qint64(jpeg.size()) ||
        !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", target.toStdString().c_str());
        return kExitFailure;
    }
    return kExitOk;
}
