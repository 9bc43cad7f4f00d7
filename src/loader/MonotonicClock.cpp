// SPDX-License-Identifier: GPL-3.0-or-later
#include "loader/MonotonicClock.h"

#include <chrono>

std::uint64_t monotonicMs()
{
    using namespace std::chrono;
    // Counts from steady_clock's own epoch, so ImageLoader can turn a due time back into a
    // steady_clock time point.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
