// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FatalErrorGuard.h"

#include "errors/Exception.h"
#include "text/TextTable.h"
#include "ui/framework/MessageBox.h"

#include <QCoreApplication>

FatalErrorGuard::FatalErrorGuard(std::function<void()> stop)
    : stop_(std::move(stop)), previous_(setFatalErrorHandler(&handle))
{
    active_ = this;
}

FatalErrorGuard::~FatalErrorGuard()
{
    active_ = nullptr;
    setFatalErrorHandler(previous_);
}

void FatalErrorGuard::handle(std::exception_ptr error)
{
    if (active_)
        active_->fail(std::move(error));
}

void FatalErrorGuard::fail(std::exception_ptr error)
{
    if (failed_)
        return;
    failed_ = true;
    if (stop_)
        stop_();
    QString message = resourceText(TextId::ApplicationError);
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        message = e.message();
    } catch (...) {
    }
    try {
        showMessageBox(nullptr, message, TextId::CaptionError, MessageIcon::Error);
    } catch (...) {
        // Nothing more can be shown; the program ends all the same.
    }
    // The main loop ends when control returns to it (after a load that is
    // running, too); the caller then destroys the window.
    QCoreApplication::exit(1);
}
