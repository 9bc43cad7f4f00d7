#pragma once

#include <cstdint>

// Ids of the evidence export's texts (menu items, dialogs, messages); the
// texts themselves are in resources/text_table.inc.
namespace TextId {
enum : std::uint16_t {
    ExportClipMenu = 6001,
    SaveSnapshotMenu = 6002,
    SaveTelemetryMenu = 6003,
    ExportingClip = 6004,
    CancelButton = 6005,
    ClipExported = 6006,         // %1: the clip written
    ClipNotWritten = 6007,
    NoPictureToExport = 6008,
    UnsupportedClipType = 6009,
    SnapshotNotWritten = 6010,
    NoPictureShown = 6011,
    TelemetryNotWritten = 6012,
    NoRecordingOpen = 6013,
    ClipTargetTitle = 6014,
    SnapshotTargetTitle = 6015,
    TelemetryTargetTitle = 6016,
    ClipFilter = 6017,
    SnapshotFilter = 6018,
    TelemetryFilter = 6019,
    BadExportRange = 6020,
};
}
