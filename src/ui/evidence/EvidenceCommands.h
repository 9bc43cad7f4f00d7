// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/evidence/OpenRecording.h"

class IExportProgress;
class QWidget;

// The File menu's evidence commands. Each asks where to save, writes through
// a temporary file beside the target, and tells the user of a failure under
// the warning caption; nothing is left half-written.
namespace EvidenceCommand {
enum : int {
    ExportClip = 40101,
    SaveSnapshot = 40102,
    SaveTelemetry = 40103,
    ExportShareCopy = 40104,
};
}

// The whole recording as a lossless .mkv or .avi clip with its manifest,
// under a progress dialog that can cancel (`progress` replaces the dialog).
void exportRecordingClip(QWidget* owner, const OpenRecording& recording, IExportProgress* progress = nullptr);
// The whole recording as an MP4 viewing copy for sharing, with the readout
// band under each picture, under a progress dialog that can cancel.
void exportRecordingShareCopy(QWidget* owner, const OpenRecording& recording, IExportProgress* progress = nullptr);
// The picture on screen as PNG, without brightness, its telemetry as text.
void saveShownPicture(QWidget* owner, const OpenRecording& recording);
// The recording's telemetry as CSV, as `kvr-tool telemetry` prints it.
void saveRecordingTelemetry(QWidget* owner, const OpenRecording& recording);
