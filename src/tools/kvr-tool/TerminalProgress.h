// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ExportProgress.h"

#include <cstdio>

// A long command's progress for the person at the terminal: one line on
// `stream` (stderr), " 42 %", drawn again in place as the share grows and
// ended when the command is done or fails. Where the stream is no terminal
// (a file, a pipe, a script's capture) no progress is printed at all, so that
// logs and scripts see only what the command has to say. Warnings get a
// line of their own either way. It never cancels: Ctrl+C ends kvr-tool.
class TerminalProgress : public IExportProgress {
public:
    explicit TerminalProgress(FILE* stream = stderr);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void showExportProgress(int percent) override;
    bool exportCancelled() override { return false; }
    void showWarning(const QString& text) override;

private:
    void endLine();

    FILE* stream_;
    bool terminal_;
    int shown_ = -1; // the share on the open line; -1 while there is none
};
