// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <csignal>
#include <iterator>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a lost session) end the viewer as closing its
// window does, with exit code 0: the handler only writes the signal's number
// into a pipe; the event loop reads it and ends every loop that runs (a modal
// dialog's too), after which start-up destroys the window the ordinary way,
// closing the recording and its sound. A second such signal ends the program
// at once, removing the temporary files of files being written first. One
// instance at a time; the previous handlers come back with its end.
class TerminationSignals : public QObject {
public:
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once a signal has asked the program to end.
    bool received() const { return received_; }

private:
    static void onSignal(int number);
    void onPipeReadable();

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    static inline int pipe_[2] = {-1, -1};
    static inline volatile std::sig_atomic_t signalled_ = 0;
    struct sigaction previous_[std::size(kSignals)] {};
    QSocketNotifier* notifier_ = nullptr;
    bool received_ = false;
};
