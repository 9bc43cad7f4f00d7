// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recording/FolderEvents.h"

#include <QEvent>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

class QObject;

// How a folder is searched for events: listFolderEvents, or a stand-in that
// tests hold at a point of their choosing.
using FolderEventSearch = std::function<FolderEventList(const QString& folder, const std::atomic<bool>& cancel,
                                                        const FolderSearchProgress& progress)>;

// Posted by the searching thread after each file it has read.
class EventSearchProgressEvent : public QEvent {
public:
    static inline const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());
    EventSearchProgressEvent(int search, int done, int total)
        : QEvent(kType), search(search), done(done), total(total)
    {
    }
    const int search; // the number start() gave the search
    const int done;
    const int total;
};

// Posted once when a search ends: what it found (so far, when it was
// stopped), or why the folder could not be listed.
class EventSearchDoneEvent : public QEvent {
public:
    static inline const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());
    EventSearchDoneEvent(int search, FolderEventList list, QString failure)
        : QEvent(kType), search(search), list(std::move(list)), failure(std::move(failure))
    {
    }
    const int search;
    FolderEventList list;
    const QString failure; // empty unless the folder could not be listed
};

// One search of a folder at a time, on a thread of its own that reads the
// files and only posts to the receiver (progress after each file, the list
// at the end). Stopping is a flag the search looks at between files; the
// thread is always joined, at the next start or when this goes.
class EventSearch {
public:
    EventSearch(QObject& receiver, FolderEventSearch search);
    EventSearch(const EventSearch&) = delete;
    EventSearch& operator=(const EventSearch&) = delete;
    // Stops the search under way and waits for its thread; what it posted
    // and was not delivered goes with the receiver.
    ~EventSearch();

    // Starts searching `folder`, after stopping and joining the search under
    // way. Returns the number its events carry: events of an earlier search
    // are to be dropped.
    int start(const QString& folder);
    // Asks the search under way to stop after the file it is reading; it
    // still posts what it found.
    void cancel() { cancel_.store(true); }

private:
    void join();

    QObject& receiver_;
    const FolderEventSearch search_;
    std::atomic<bool> cancel_{false};
    int number_ = 0;
    std::thread thread_; // last: the thread reads the members above
};
