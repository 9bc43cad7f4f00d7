#include "restore/CabinetError.h"

#include "text/TextTable.h"

namespace {

constexpr int kFirstText = 5027;  // CabinetError::None
constexpr int kUndefinedText = 5039;

} // namespace

QString cabinetErrorText(int code)
{
    if (code < CabinetError::None || code > CabinetError::UserAbort)
        return resourceText(kUndefinedText);
    return resourceText(kFirstText + code);
}
