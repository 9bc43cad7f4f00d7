// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/framework/Dialog.h"

#include "errors/Exception.h"
#include "text/TextTable.h"
#include "ui/framework/ErrorRouter.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/Window.h"

int Dialog::runModal(QWidget* owner)
{
    // Only SystemErrorException from parenting, build or initDialog becomes a warning and kFailed;
    // other exceptions propagate. exec lies outside the try, so failures while the dialog runs go
    // through event instead.
    try {
        // Adding Qt::Dialog to the existing flags keeps the reparented dialog a top-level window
        // over owner rather than an embedded child.
        setParent(owner, windowFlags() | Qt::Dialog);
        build();
        initDialog();
    } catch (const SystemErrorException& e) {
        showMessageBox(owner, e.message(), TextId::CaptionWarning, MessageIcon::Warning);
        return kFailed;
    }
    return exec();
}

void Dialog::initDialog()
{
    adjustSize();
    // Without a parent, the dialog stays wherever Qt places it.
    if (parentWidget())
        centreOver(this, parentWidget()->window());
}

bool Dialog::handleMessage(QEvent* event)
{
    return QDialog::event(event);
}

bool Dialog::event(QEvent* event)
{
    return routeErrors([&] { return handleMessage(event); }, true);
}
