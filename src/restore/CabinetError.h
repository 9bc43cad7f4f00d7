// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why unpacking a cabinet failed, in the numbering the restore's messages
// follow (texts 5027-5038; anything else is an undefined error, 5039).
namespace CabinetError {
enum Code : int {
    None = 0,              // an error other than a cabinet error
    CabinetNotFound = 1,
    NotACabinet = 2,
    UnknownCabinetVersion = 3,
    CorruptCabinet = 4,
    AllocationFailed = 5,
    BadCompressionType = 6,
    DecompressionFailed = 7,
    TargetFile = 8,
    ReserveMismatch = 9,
    WrongCabinet = 10,
    UserAbort = 11,
};
}

QString cabinetErrorText(int code);
