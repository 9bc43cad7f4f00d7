// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/EvidenceFile.h"

#include "export/ExportException.h"
#include "files/FileReplacement.h"
#include "files/FileWriteException.h"
#include "text/TextTable.h"

// The callback's answer decides the outcome: the replacement is committed only after `write`
// returns true. Either failure leaves this function as an ExportException headed by `headline`.
void writeEvidenceFile(const QString& path, const QStringList& keep, int headline,
                       const std::function<bool(QIODevice&)>& write)
{
    try {
        FileReplacement file(path, keep);
        if (!write(file)) {
            // If a write had failed, checkWrites is asked first so that the failure reaches the
            // catch below with the system's reason. Only when every write succeeded does the bare
            // headline go up.
            file.checkWrites();
            throw ExportException(resourceText(headline)); // not a write that failed: nothing more to say
        }
        file.commit();
    } catch (const FileWriteException& e) {
        throw ExportException(underHeadline(resourceText(headline), e));
    }
}
