#pragma once

#include <QString>

// The system's own text for an error number, unchanged, in the language the
// environment asks for (LC_ALL, LC_MESSAGES, LANG) where the system has it.
// For a number the system does not know: text 5070 with the number in
// signed decimal.
QString systemErrorText(int errorNumber);
