// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/EvidenceCommands.h"

#include "errors/Exception.h"
#include "export/ShareExport.h"
#include "resources/ResourceIds.h"
#include "text/TextTable.h"
#include "ui/evidence/CommandSupport.h"
#include "ui/evidence/EvidenceTargetChooser.h"
#include "ui/evidence/ExportProgressDialog.h"
#include "ui/framework/MessageBox.h"

#include <QDir>
#include <optional>

void exportRecordingShareCopy(QWidget* owner, const OpenRecording& recording, IExportProgress* progress)
{
    if (!evidence::requireRecording(owner, recording))
        return;
    // "drive.mkv" suggests "drive.mp4"; "mp4" is appended when the typed name has no suffix.
    const std::optional<QString> target =
        chooseEvidenceTarget(owner, {TextId::ShareCopyTargetTitle, TextId::ShareCopyFilter,
                                     evidence::baseName(recording) + ".mp4", "mp4"});
    if (!target)
        return;
    try {
        // The optional owns a dialog only when no progress was passed in. A caller's progress is
        // used as given and never destroyed here.
        std::optional<ExportProgressDialog> dialog;
        if (!progress)
            progress = &dialog.emplace(owner, TextId::ExportingShareCopy);
        ShareExportRequest request;
        request.source = recording.path;
        request.target = *target;
        const ShareExportResult result = exportShareCopy(request, *progress);
        // The progress window is destroyed before the result box appears. On an exception,
        // unwinding out of the try destroys it before the failure is shown.
        dialog.reset();
        // A cancelled export reports nothing. Otherwise the path reported is the result's
        // copyPath, shown with native separators.
        if (!result.cancelled)
            showMessageBox(owner,
                           resourceText(TextId::ShareCopyExported).arg(QDir::toNativeSeparators(result.copyPath)),
                           TextId::CaptionInformation, MessageIcon::Information);
    } catch (const Exception& e) {
        evidence::showFailure(owner, e.message());
    }
}
