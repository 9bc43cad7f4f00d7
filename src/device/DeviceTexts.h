#pragma once

#include <cstdint>

// Ids of the texts the settings code, its dialogs and its tool name.
namespace DeviceText {
enum : std::uint16_t {
    FolderUnusable = 5004,
    VerifyFailed = 5007,
    ClockPrompt = 5011,
    ClockConfirm = 5012,
    HourOutOfRange = 5014,
    MinuteOutOfRange = 5015,
    ClockWritten = 5016,
    CannotRead = 5019,
    CannotWrite = 5020,
    ClockOutOfRange = 5021,
    SettingsPrompt = 5022,
    SettingsConfirm = 5023,
    SettingsWritten = 5024,
    RestorePrompt = 5071,
};
}
