// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/FatalError.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>

namespace {

// This is the handler used until one is installed, or after a null one is passed. It never
// returns.
void terminateHandler(std::exception_ptr)
{
    std::fputs("fatal error with no guard installed\n", stderr);
    std::abort();
}

std::atomic<FatalErrorHandler> gHandler{&terminateHandler};

} // namespace

FatalErrorHandler setFatalErrorHandler(FatalErrorHandler handler)
{
    // A null handler restores the default, so gHandler is never null and handleFatalError calls it
    // unchecked.
    return gHandler.exchange(handler ? handler : &terminateHandler);
}

void handleFatalError(std::exception_ptr error)
{
    gHandler.load()(std::move(error));
}

void postFatalError(std::exception_ptr error)
{
    // Without an application object, nothing is posted.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new FatalErrorEvent(std::move(error)), Qt::HighEventPriority);
}
