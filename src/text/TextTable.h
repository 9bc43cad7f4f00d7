#pragma once

#include "resources/ResourceIds.h" // TextId: every text of resources/text_table.inc by name

#include <QString>

// The text of an entry; an id with no entry yields the empty string.
QString resourceText(int id);

// The same entry taken through its narrow (code page) form and widened again,
// as the few callers that format narrow text expect.
QString resourceTextNarrow(int id);
