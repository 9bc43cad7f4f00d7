// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/CommandSupport.h"

#include "resources/ResourceIds.h"
#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"
#include "text/TextTable.h"
#include "ui/framework/MessageBox.h"

#include <QFileInfo>

namespace evidence {

// Returns true at once for a non-empty path. An empty path means no recording is open, so it shows
// that warning and returns false, and each command stops before it asks for a target.
bool requireRecording(QWidget* owner, const OpenRecording& recording)
{
    if (!recording.path.isEmpty())
        return true;
    showFailure(owner, resourceText(TextId::NoRecordingOpen));
    return false;
}

void showFailure(QWidget* owner, const QString& text)
{
    showMessageBox(owner, text, TextId::CaptionWarning, MessageIcon::Warning);
}

void reopen(VideoArchive& archive, const OpenRecording& recording)
{
    // SilentLoadingProgress reports nothing, so the re-read shows no dialog of its own. Failures
    // are not caught here; they reach the calling command's catch.
    SilentLoadingProgress progress;
    archive.open(recording.path, progress);
}

QString baseName(const OpenRecording& recording)
{
    // completeBaseName drops only the last extension: "front.cam.mkv" gives "front.cam".
    return QFileInfo(recording.path).completeBaseName();
}

} // namespace evidence
