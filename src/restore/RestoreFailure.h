#pragma once

#include "errors/Exception.h"

#include <QString>

// A failure of the restore as the user reads it: the restore's own text
// first, below it the file concerned and, when known, why (a line each).
IOException restoreFailure(const QString& text, const QString& file, const QString& reason = {});
// The same with the system's text for an error number (errno) as the reason.
IOException restoreFailure(const QString& text, const QString& file, int errorNumber);
