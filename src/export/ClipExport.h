// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class IExportProgress;

// Slots [from, to) of a recording's grid of 28 per second.
struct SlotRange {
    int from = 0;
    int to = 0;
    int count() const { return to - from; }
};

// The slots whose start time lies in [fromSeconds, toSeconds), the end of
// the recording when toSeconds is absent. Raises ExportException
// (BadExportRange) when either end lies outside the recording (0 to
// slotCount / 28 s) or is not a finite number, or when no slot is left.
SlotRange slotRangeForSeconds(double fromSeconds, std::optional<double> toSeconds, int slotCount);

struct ClipExportRequest {
    QString source;            // recording data file
    QString target;            // .mkv or .avi; the manifest goes to target + ".json"
    double fromSeconds = 0.0;
    std::optional<double> toSeconds; // absent: to the end
};

struct ClipExportResult {
    bool cancelled = false;
    QString clipPath;
    QString manifestPath;
    int frames = 0;
    int repeatedFrames = 0;    // slots that yielded no picture of their own and show a neighbour's
    std::int64_t soundBytes = 0;
    QString sourceSha256;
    QString clipSha256;
};

// Copies a recording, or a range of it, into a clip without re-encoding
// anything: slot i's restored JPEG bytes become picture i, the sound the
// viewer plays becomes the sound track, aligned as the player aligns it. A
// JSON manifest beside the clip records where it came from and the SHA-256
// of source and clip. The clip and the manifest appear only when both are
// complete; a cancelled or failed export leaves neither, and a target that
// is the source under any name is refused before anything is written.
// Raises VideoArchiveException for an unreadable recording and
// ExportException for everything else (a file that was not written: text
// 6007, and below it the file and the system's reason).
ClipExportResult exportClip(const ClipExportRequest& request, IExportProgress& progress);
