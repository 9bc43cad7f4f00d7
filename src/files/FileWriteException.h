// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "errors/Exception.h"

#include <QDir>
#include <QString>

// What the user reads below a failure's own text: the file, then why.
inline QString fileAndReason(const QString& path, const QString& reason)
{
    return QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
}

// A file of the user's that was not written, or not replaced: the message
// names the file and says why, in the system's words or ours. Callers put
// the text that says what was being written above it.
class FileWriteException : public IOException {
public:
    FileWriteException(const QString& path, const QString& reason) : IOException(fileAndReason(path, reason)) {}
};

// `headline`, and below it the file and the reason.
inline QString underHeadline(const QString& headline, const Exception& failure)
{
    return headline + QLatin1Char('\n') + failure.message();
}
