#pragma once

#include <csignal>
#include <iterator>

// While it lives, SIGTERM, SIGINT and SIGHUP only note that they came, so
// that the work in progress can see it (interrupted), undo itself and leave
// the card as it was. When it goes, the handlers before it are back and a
// signal that came is raised again: the program then ends as it would have
// (kvr-tool by the signal, the viewer by its own orderly close). One at a
// time.
class TerminationHold {
public:
    TerminationHold();
    ~TerminationHold();
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;

    static bool interrupted();

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[std::size(kSignals)] {};
};
