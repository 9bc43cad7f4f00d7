// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What an export needs from whoever started it: a progress display, a way
// to stop, and somewhere to put a warning that does not stop it.
class IExportProgress {
public:
    virtual ~IExportProgress() = default;
    virtual void showExportProgress(int percent) = 0;
    // Services pending events; true once the user asked to stop.
    virtual bool exportCancelled() = 0;
    virtual void showWarning(const QString& text) = 0;
};

// For callers without a user interface (the inspector, tests, benchmarks).
class SilentExportProgress : public IExportProgress {
public:
    void showExportProgress(int) override {}
    bool exportCancelled() override { return false; }
    void showWarning(const QString&) override {}
};
