// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What a card restore writes once the user has answered its questions.
struct CardRestoreRequest {
    QString cardFolder;
    // DREC.INI back to the standard settings; otherwise it is not touched.
    bool standardSettings = false;
    // A cabinet file to unpack instead of the one the program carries.
    std::optional<QString> archivePath;
    // The viewer copied onto the card.
    QString programPath;
};

// Writes the standard settings when asked, then, as one transaction, unpacks
// the recorder's files and copies the viewer: the card gets all of them or,
// on any failure or a termination signal, keeps the files it had. A failed
// settings write does not stop the rest. Returns the failures' texts (each
// naming the file and the reason where there is one); none means the card
// was restored.
QStringList restoreCardFiles(const CardRestoreRequest& request);
