// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "errors/Exception.h"

#include <QString>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// The text of the Exception `work` raised, or "written" when it raised none.
inline QString failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("written");
}

// Runs `work` in a child process of its own and answers the signal that
// ended it, 0 when it ran to its end: for what only a dying program shows.
inline int signalEndingChild(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}
