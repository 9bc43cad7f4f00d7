// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/events/EventSearch.h"

#include "errors/Exception.h"
#include "errors/FatalError.h"

#include <QCoreApplication>

EventSearch::EventSearch(QObject& receiver, FolderEventSearch search) : receiver_(receiver), search_(std::move(search))
{
}

EventSearch::~EventSearch()
{
    // Joining here makes sure the thread is finished before the members it reads are destroyed.
    join();
}

int EventSearch::start(const QString& folder)
{
    // The earlier thread is stopped and joined before cancel_ is cleared; clearing it first would
    // let that thread run on.
    join();
    cancel_.store(false);
    const int number = ++number_;
    // The folder and number are captured by value, so the thread does not depend on the caller's
    // objects.
    thread_ = std::thread([this, folder, number] {
        try {
            const FolderSearchProgress progress = [&](int done, int total) {
                // Each call posts a new event, which Qt then owns and delivers on the receiver's
                // thread.
                QCoreApplication::postEvent(&receiver_, new EventSearchProgressEvent(number, done, total));
            };
            FolderEventList list = search_(folder, cancel_, progress);
            QCoreApplication::postEvent(&receiver_, new EventSearchDoneEvent(number, std::move(list), QString()));
        } catch (const Exception& e) {
            // A search that throws still posts a done event, with an empty list and the message.
            QCoreApplication::postEvent(&receiver_, new EventSearchDoneEvent(number, FolderEventList(), e.message()));
        } catch (...) {
            postFatalError(std::current_exception());
        }
    });
    return number;
}

void EventSearch::join()
{
    if (!thread_.joinable())
        return;
    // Setting the flag first makes a running search stop after its current file rather than read
    // the whole folder.
    cancel_.store(true);
    thread_.join();
}
