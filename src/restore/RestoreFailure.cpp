#include "restore/RestoreFailure.h"

#include "text/SystemErrorText.h"

IOException restoreFailure(const QString& text, const QString& file, const QString& reason)
{
    QString message = text + QChar('\n') + file;
    if (!reason.isEmpty())
        message += QStringLiteral(": ") + reason;
    return IOException(message);
}

IOException restoreFailure(const QString& text, const QString& file, int errorNumber)
{
    return restoreFailure(text, file, systemErrorText(errorNumber));
}
