// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO that nobody writes to: opening it for reading in the ordinary way
// waits for ever. So that a test of code that must refuse it fails instead
// of hanging, a watchdog opens the write end once `patience` has passed,
// which releases a reader stuck in open(); releasedAReader() tells whether
// it had to.
class WriterlessFifo {
public:
    explicit WriterlessFifo(const QString& path,
                            std::chrono::milliseconds patience = std::chrono::milliseconds(5000));
    ~WriterlessFifo();
    WriterlessFifo(const WriterlessFifo&) = delete;
    WriterlessFifo& operator=(const WriterlessFifo&) = delete;

    bool created() const { return created_; }
    bool releasedAReader() const { return released_; }

private:
    void watch(std::chrono::milliseconds patience);

    QByteArray path_;
    bool created_ = false;
    std::atomic<bool> released_ = false;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread watchdog_;
};
