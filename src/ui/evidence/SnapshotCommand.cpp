// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/EvidenceCommands.h"

#include "errors/Exception.h"
#include "resources/ResourceIds.h"
#include "export/Snapshot.h"
#include "recording/VideoArchive.h"
#include "text/TextTable.h"
#include "ui/evidence/CommandSupport.h"
#include "ui/evidence/EvidenceTargetChooser.h"

#include <QFileInfo>
#include <optional>

void saveShownPicture(QWidget* owner, const OpenRecording& recording)
{
    if (!evidence::requireRecording(owner, recording))
        return;
    // A recording can be open with no picture on screen (shownFrame -1); that case is refused
    // before any dialog.
    if (recording.shownFrame < 0) {
        evidence::showFailure(owner, resourceText(TextId::NoPictureShown));
        return;
    }
    // The frame number is padded to at least five digits: "drive.mkv" at frame 42 suggests
    // "drive_00042.png". Frames above 99999 simply print wider.
    const QString suggested =
        QStringLiteral("%1_%2.png").arg(evidence::baseName(recording)).arg(recording.shownFrame, 5, 10, QChar('0'));
    const std::optional<QString> target =
        chooseEvidenceTarget(owner, {TextId::SnapshotTargetTitle, TextId::SnapshotFilter, suggested, "png"});
    if (!target)
        return;
    try {
        // A fresh archive, read from the file, gives the picture without using the viewer's own
        // state.
        VideoArchive archive;
        evidence::reopen(archive, recording);
        // snapshotImage receives only the file name, without its folder. A null image means the
        // slot yielded no picture, which is reported the same way as none being shown.
        const QImage picture = snapshotImage(archive, QFileInfo(recording.path).fileName(), recording.shownFrame);
        if (picture.isNull()) {
            evidence::showFailure(owner, resourceText(TextId::NoPictureShown));
            return;
        }
        saveSnapshot(picture, *target, {recording.path});
    } catch (const Exception& e) {
        evidence::showFailure(owner, e.message());
    }
}
