// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WriterlessFifo.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WriterlessFifo::WriterlessFifo(const QString& path, std::chrono::milliseconds patience)
    : path_(QFile::encodeName(path))
{
    created_ = ::mkfifo(path_.constData(), 0600) == 0;
    if (created_)
        watchdog_ = std::thread([this, patience] { watch(patience); });
}

WriterlessFifo::~WriterlessFifo()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (watchdog_.joinable())
        watchdog_.join();
}

void WriterlessFifo::watch(std::chrono::milliseconds patience)
{
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, patience, [this] { return stopping_; }))
        return;
    // A non-blocking open of the write end succeeds only while a reader has
    // the FIFO open (or is waiting in open); closing it at once gives that
    // reader an empty file.
    while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            released_ = true;
            ::close(fd);
        }
    }
}
