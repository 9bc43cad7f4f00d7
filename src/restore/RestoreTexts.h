#pragma once

#include <cstdint>

// Ids of the texts the card restore names (the cabinet errors' own texts
// follow CabinetError, the prompt of its folder chooser is DeviceText's).
namespace RestoreText {
enum : std::uint16_t {
    NoArchive = 5006,
    CopyFailed = 5007,
    CannotExtract = 5040,
    SizeMismatch = 5041,
    RestoreQuestion = 5061,
    KeepSettingsQuestion = 5062,
    Restored = 5063,
    PartlyRestored = 5064,
    ViewerName = 5085,
};
}
