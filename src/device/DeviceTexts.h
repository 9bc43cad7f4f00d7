#pragma once

#include "resources/ResourceIds.h"

#include <cstdint>

// The texts the settings code, its dialogs and its tool name, under the
// names they use for them.
namespace DeviceText {
enum : std::uint16_t {
    FolderUnusable = TextId::FolderNotSelectable,
    VerifyFailed = TextId::SomeFilesNotExtracted,
    ClockPrompt = TextId::SelectCardDriveForClock,
    ClockConfirm = TextId::WriteClockQuestion,
    HourOutOfRange = TextId::HourOutOfRange,
    MinuteOutOfRange = TextId::MinuteOutOfRange,
    ClockWritten = TextId::ClockWritten,
    CannotRead = TextId::CannotReadSettings,
    CannotWrite = TextId::CannotWriteSettings,
    ClockOutOfRange = TextId::DateTimeOutOfRange,
    ClockRange = TextId::ClockRange,
    NotReadOnly = TextId::NotMadeReadOnly,
    SettingsPrompt = TextId::SelectCardDriveForSettings,
    SettingsConfirm = TextId::WriteSettingsQuestion,
    SettingsWritten = TextId::SettingsWritten,
    RestorePrompt = TextId::SelectRestoreDrive,
};
}
