// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

class CardTransaction;

// The name the viewer's copy has on the card (text 5085).
QString viewerNameOnCard();

// Unpacks the recorder's program files that the viewer carries (resource
// "BINARY" 309) into the card, as extractCabinet does. Raises IOException
// 5006 when the viewer was built without them.
std::vector<QString> extractRecorderFiles(CardTransaction& card);

// Stages a copy of the program at `programPath` as viewerNameOnCard, with
// the program's permissions and modification time; it replaces an earlier
// copy when the card's transaction commits. A failure raises IOException:
// the viewer was not copied, with the file and the reason. When the program
// is already that file (run from the card) nothing is done.
void copyViewerToCard(CardTransaction& card, const QString& programPath);
