// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "errors/Exception.h"

// A clip, snapshot or telemetry file that could not be written; the message
// says which, in the user's words.
class ExportException : public Exception {
public:
    using Exception::Exception;
};
