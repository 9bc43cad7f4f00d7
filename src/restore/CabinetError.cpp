// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/CabinetError.h"

#include "text/TextTable.h"

namespace {

constexpr int kFirstText = TextId::CabinetOtherError; // CabinetError::None; the others follow in order
constexpr int kUndefinedText = TextId::UndefinedCabinetError;

} // namespace

QString cabinetErrorText(int code)
{
    if (code < CabinetError::None || code > CabinetError::UserAbort)
        return resourceText(kUndefinedText);
    return resourceText(kFirstText + code);
}
