// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The system's own text for an error number, unchanged, in its own words
// also for a number it does not know, and in the language the environment
// asks for (LC_ALL, LC_MESSAGES, LANG) where the system has it.
QString systemErrorText(int errorNumber);
