// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdio>
#include <string>

// kvr-tool's exit codes and how its commands print a line.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoPicture = 3;

inline void printLine(FILE* stream, const char* text)
{
    std::fputs(text, stream);
    std::fputc('\n', stream);
}

inline void printLine(FILE* stream, const std::string& text)
{
    printLine(stream, text.c_str());
}

inline void printLine(FILE* stream, const QString& text)
{
    printLine(stream, text.toStdString());
}
