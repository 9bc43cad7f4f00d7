// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/EvidenceCommands.h"

#include "errors/Exception.h"
#include "resources/ResourceIds.h"
#include "export/TelemetryCsv.h"
#include "recording/VideoArchive.h"
#include "ui/evidence/CommandSupport.h"
#include "ui/evidence/EvidenceTargetChooser.h"

#include <optional>

void saveRecordingTelemetry(QWidget* owner, const OpenRecording& recording)
{
    if (!evidence::requireRecording(owner, recording))
        return;
    // "drive.mkv" suggests "drive.csv". No progress dialog is used: the re-read is silent and the
    // CSV is written in one call.
    const std::optional<QString> target = chooseEvidenceTarget(
        owner, {TextId::TelemetryTargetTitle, TextId::TelemetryFilter, evidence::baseName(recording) + ".csv", "csv"});
    if (!target)
        return;
    // An Exception from either reopening or writing lands in this one catch and is shown as a
    // warning. The chosen target is not offered again.
    try {
        VideoArchive archive;
        evidence::reopen(archive, recording);
        saveTelemetryCsv(archive, *target, {recording.path});
    } catch (const Exception& e) {
        evidence::showFailure(owner, e.message());
    }
}
