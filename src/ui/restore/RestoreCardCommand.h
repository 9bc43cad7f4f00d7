// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The card restore as the user runs it from the main window: the card
// folder (remembered in `cardFolder`), two questions, the files written
// behind the wait cursor, and one summary. Cancelling anywhere before the
// writing changes nothing on the card.
void restoreCard(QWidget* owner, QString& cardFolder);
