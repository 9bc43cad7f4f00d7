// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ExportProgress.h"
#include "resources/ResourceIds.h"

#include <QProgressDialog>

// The export's progress in a window-modal dialog whose cancel button stops
// it; events are serviced between pictures so the dialog stays alive.
class ExportProgressDialog : public IExportProgress {
public:
    // `labelId`: the text id of what is being written.
    explicit ExportProgressDialog(QWidget* owner, int labelId = TextId::ExportingClip);

    void showExportProgress(int percent) override;
    bool exportCancelled() override;
    void showWarning(const QString& text) override;

private:
    QWidget* owner_;
    QProgressDialog dialog_;
};
