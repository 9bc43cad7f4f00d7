// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// The name the viewer's copy has on the card (text 5085).
QString viewerNameOnCard();

// Unpacks the recorder's program files that the viewer carries (resource
// "BINARY" 309) into the card folder, as extractCabinet does. Raises
// IOException 5006 when the viewer was built without them.
std::vector<QString> extractRecorderFiles(const QString& cardFolder);

// Copies the program at `programPath` onto the card under viewerNameOnCard,
// replacing an earlier copy only once the new one is complete: on failure
// the card holds what it held before and IOException 5007 is raised. When
// the program is already that file (run from the card) nothing is done.
void copyViewerToCard(const QString& cardFolder, const QString& programPath);
