// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <mutex>
#include <unistd.h>

namespace {

// A handler may run between any two instructions of the code that fills a
// slot: a slot is claimed, filled, and only then marked live, and the
// handler reads nothing but live slots. Lock-free atomics only.
enum SlotState : int { kFree, kFilling, kLive };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

// Enough for every file one command writes at once.
constexpr int kSlots = 64;
Slot gSlots[kSlots];

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only where nobody else handles the signal: the viewer's own handler ends
// it through a normal close, and an ignored signal stays ignored.
void installWhereDefault()
{
    for (const int number : kTerminationSignals) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = &removeTemporaryFilesAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kTerminationSignals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace

int rememberTemporaryFile(const char* nativePath)
{
    static std::once_flag installed;
    std::call_once(installed, installWhereDefault);
    if (std::strlen(nativePath) >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (gSlots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::strcpy(gSlots[i].path, nativePath);
            gSlots[i].state.store(kLive, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void forgetTemporaryFile(int slot)
{
    if (slot >= 0 && slot < kSlots)
        gSlots[slot].state.store(kFree, std::memory_order_release);
}

void removeTemporaryFilesNow()
{
    const int saved = errno;
    for (Slot& slot : gSlots)
        if (slot.state.load(std::memory_order_acquire) == kLive)
            ::unlink(slot.path);
    errno = saved;
}

void removeTemporaryFilesAndEnd(int number)
{
    removeTemporaryFilesNow();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(number, &defaultAction, nullptr);
    ::raise(number); // blocked while the handler runs: the program ends as it would have
}
