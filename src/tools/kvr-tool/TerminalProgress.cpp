// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalProgress.h"

#include "ToolOutput.h"

#include <algorithm>
#include <unistd.h>

// Whether the stream is a terminal is decided once, here; when it is not, showExportProgress never
// draws.
TerminalProgress::TerminalProgress(FILE* stream) : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {}

TerminalProgress::~TerminalProgress()
{
    endLine();
}

void TerminalProgress::showExportProgress(int percent)
{
    // Out-of-range shares are clamped, so 130 shows as 100. A value equal to the one on the line
    // is not drawn again.
    percent = std::clamp(percent, 0, 100);
    if (!terminal_ || percent == shown_)
        return;
    shown_ = percent;
    // "\r" returns to the start of the line, so 7 replaces " 42 %" with "  7 %" in place.
    std::fprintf(stream_, "\r%3d %%", percent);
    std::fflush(stream_);
}

void TerminalProgress::showWarning(const QString& text)
{
    // Any open progress line is ended first, so the warning gets a line of its own.
    endLine();
    printLine(stream_, text);
}

void TerminalProgress::endLine()
{
    // Only a drawn line needs ending. Setting shown_ back to -1 makes the next progress value
    // start a fresh line.
    if (shown_ < 0)
        return;
    std::fputc('\n', stream_);
    std::fflush(stream_);
    shown_ = -1;
}
