// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "errors/FatalError.h"

#include <exception>
#include <functional>

// The outermost guard, one while the program runs. The first fatal error
// stops what runs on its own (the `stop` start-up hands in: playback, the
// start logo's timer), is shown (its message, or 5057 for a failure that is
// not an Exception, caption 5018), and the event loop ends with exit code 1.
// Later ones are ignored: the program is already ending.
class FatalErrorGuard {
public:
    // Becomes the fatal-error handler until destroyed.
    explicit FatalErrorGuard(std::function<void()> stop);
    ~FatalErrorGuard();
    FatalErrorGuard(const FatalErrorGuard&) = delete;
    FatalErrorGuard& operator=(const FatalErrorGuard&) = delete;

    // Hands a failure to the guard in place (ignored when there is none).
    static void handle(std::exception_ptr error);
    bool failed() const { return failed_; }

private:
    void fail(std::exception_ptr error);

    static inline FatalErrorGuard* active_ = nullptr;
    std::function<void()> stop_;
    FatalErrorHandler previous_;
    bool failed_ = false;
};
