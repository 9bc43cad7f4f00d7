// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/ResourceIds.h" // TextId: every text of resources/text_table.inc by name
#include "text/Language.h"

#include <QString>

// The text of an entry in the language set for the program (textLanguage);
// an id with no entry yields the empty string.
QString resourceText(int id);
QString resourceText(int id, Language language);

// The same entry taken through its narrow (code page) form and widened again,
// as the few callers that format narrow text expect.
QString resourceTextNarrow(int id);
