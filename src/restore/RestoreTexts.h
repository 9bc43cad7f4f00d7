#pragma once

#include "resources/ResourceIds.h"

#include <cstdint>

// The texts the card restore names, under the names it uses for them (the cabinet errors' own texts
// follow CabinetError, the prompt of its folder chooser is DeviceText's).
namespace RestoreText {
enum : std::uint16_t {
    NoArchive = TextId::DeviceProgramNotBundled,
    CannotExtract = TextId::ExtractionFailed,
    SizeMismatch = TextId::SomeFilesFailedToExtract,
    RestoreQuestion = TextId::RestoreCardQuestion,
    KeepSettingsQuestion = TextId::KeepSettingsQuestion,
    Restored = TextId::CardRestored,
    PartlyRestored = TextId::SomeFilesNotWritten,
    ViewerName = TextId::CardProgramName,
};
}
