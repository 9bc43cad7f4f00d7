#include "restore/TerminationHold.h"

#include <atomic>

namespace {

// The signal that came, 0 for none; written by the handler only.
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "set inside a signal handler");

void note(int number)
{
    gReceived.store(number, std::memory_order_relaxed);
}

} // namespace

TerminationHold::TerminationHold()
{
    gReceived.store(0);
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // Without SA_RESETHAND: a second signal must not cut the undoing short.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationHold::~TerminationHold()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    if (const int number = gReceived.exchange(0))
        ::raise(number);
}

bool TerminationHold::interrupted()
{
    return gReceived.load(std::memory_order_relaxed) != 0;
}
