// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "errors/Exception.h"
#include "text/TextTable.h"

// A clip, snapshot or telemetry file that could not be written; the message
// says which, in the user's words.
class ExportException : public Exception {
public:
    using Exception::Exception;
};

// Raises the export failure `textId` in the user's words.
[[noreturn]] inline void failExport(int textId)
{
    throw ExportException(resourceText(textId));
}
