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

// Writes the standard settings when asked, unpacks the recorder's files and,
// when they are all there, copies the viewer. A failing step does not stop
// the next one (only the copy needs the files). Returns the failures' texts;
// none means the card was restored.
QStringList restoreCardFiles(const CardRestoreRequest& request);
