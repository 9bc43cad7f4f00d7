// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/CardRestore.h"

#include "device/SettingsFile.h"
#include "errors/Exception.h"
#include "restore/CabinetError.h"
#include "restore/CabinetExtractor.h"
#include "restore/CardTransaction.h"
#include "restore/RecorderFiles.h"

#include <QFile>

namespace {

// The whole cabinet is read into memory. An open failure is reported as a missing cabinet, and a
// read error as a corrupt one.
void extractArchiveFile(CardTransaction& card, const QString& archivePath)
{
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        throw IOException(cabinetErrorText(CabinetError::CabinetNotFound));
    const QByteArray bytes = archive.readAll();
    if (archive.error() != QFileDevice::NoError)
        throw IOException(cabinetErrorText(CabinetError::CorruptCabinet));
    extractCabinet({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())},
                   card);
}

} // namespace

QStringList restoreCardFiles(const CardRestoreRequest& request)
{
    QStringList failures;
    // A settings failure is recorded, but the card restore still runs, so the list can hold two
    // texts.
    if (request.standardSettings) {
        try {
            writeDefaultSettings(request.cardFolder);
        } catch (const Exception& e) {
            failures << e.message();
        }
    }
    // Anything thrown inside ends the block before commit. Leaving the block destroys the
    // uncommitted transaction, which undoes its work before the failure's text is added.
    try {
        CardTransaction card(request.cardFolder);
        if (request.archivePath)
            extractArchiveFile(card, *request.archivePath);
        else
            extractRecorderFiles(card);
        copyViewerToCard(card, request.programPath);
        card.commit();
    } catch (const Exception& e) {
        failures << e.message();
    }
    return failures;
}
