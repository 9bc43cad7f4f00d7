// SPDX-License-Identifier: GPL-3.0-or-later
#include "loader/BackgroundPriority.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// From the kernel's ioprio interface (no glibc wrapper or header for it).
constexpr int kIoprioWhoProcess = 1; // with id 0: the calling thread
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;

} // namespace

void lowerCallingThreadPriority()
{
    const sched_param none{};
    // For pid 0 Linux changes the calling thread only, not its process.
    ::sched_setscheduler(0, SCHED_IDLE, &none);
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIoprioClassIdle << kIoprioClassShift);
}
