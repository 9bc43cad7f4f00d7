// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QMimeData;

// The data file a drag brings: exactly one local file whose name ends in
// .DAT (any case, as copies of the card may be in lower case); nothing for
// anything else.
std::optional<QString> droppedDataFile(const QMimeData& data);
