// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ClipExport.h"

#include <QString>
#include <optional>

class IExportProgress;

struct ShareExportRequest {
    QString source;            // recording data file
    QString target;            // .mp4; the manifest goes to target + ".json"
    double fromSeconds = 0.0;
    std::optional<double> toSeconds; // absent: to the end
};

struct ShareExportResult {
    bool cancelled = false;
    QString copyPath;
    QString manifestPath;
    SlotRange range;
    int repeatedFrames = 0;    // slots that yielded no picture of their own and show a neighbour's
    QString sourceSha256;
    QString copySha256;
};

// A viewing copy of a recording, or a range of it, for people without the
// viewer: one H.264 frame per slot at 28 per second, each the recording's
// picture with the readout band (ReadoutBand) below it, the sound as AAC
// aligned as the player aligns it, in MP4 with its index first. The JSON
// manifest beside it names the source and both SHA-256 and says that the
// lossless export, not this copy, is the evidence. Copy and manifest appear
// only together; a cancel or a failure leaves neither, and a target that is
// the source under any name is refused before anything is written. Needs a
// QGuiApplication (the band's letters). Raises VideoArchiveException for an
// unreadable recording and ExportException for everything else (a file that
// was not written: text 6303, and below it the file and the system's reason).
ShareExportResult exportShareCopy(const ShareExportRequest& request, IExportProgress& progress);
