/*
 * Builds the restore's IOException as lines: the restore's text, the file in native separators,
 * then the reason only when it is non-empty. The errno overload first turns the number into the
 * system's text.
 */
#include "restore/RestoreFailure.h"

#include "text/SystemErrorText.h"

#include <QDir>

IOException restoreFailure(const QString& text, const QString& file, const QString& reason)
{
    QString message = text + QChar('\n') + QDir::toNativeSeparators(file);
    if (!reason.isEmpty())
        message += QChar('\n') + reason;
    return IOException(message);
}

IOException restoreFailure(const QString& text, const QString& file, int errorNumber)
{
    return restoreFailure(text, file, systemErrorText(errorNumber));
}
