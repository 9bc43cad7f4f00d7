// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/ExportProgressDialog.h"

#include "text/TextTable.h"
#include "ui/evidence/CommandSupport.h"

#include <QCoreApplication>

// The range 0 to 100 makes showExportProgress take a percentage.
ExportProgressDialog::ExportProgressDialog(QWidget* owner, int labelId)
    : owner_(owner),
      dialog_(resourceText(labelId), resourceText(TextId::CancelButton), 0, 100, owner)
{
    dialog_.setWindowTitle(resourceText(TextId::ProductName));
    dialog_.setWindowModality(Qt::WindowModal);
    // Duration 0 shows the dialog at once. With autoClose and autoReset off, it stays open and
    // keeps its cancelled state at 100, so it closes only when destroyed.
    dialog_.setMinimumDuration(0);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
}

void ExportProgressDialog::showExportProgress(int percent)
{
    dialog_.setValue(percent);
}

bool ExportProgressDialog::exportCancelled()
{
    // The export polls this; processing events here is what lets a click on Cancel register.
    QCoreApplication::processEvents();
    return dialog_.wasCanceled();
}

void ExportProgressDialog::showWarning(const QString& text)
{
    evidence::showFailure(owner_, text);
}
