// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardFileAttributes.h"

#include <QString>
#include <cerrno>
#include <vector>

// Stands in for the system's attributes while it lives: records what was
// asked, changes nothing on disk, and answers with `succeeds`.
class FakeCardFileAttributes : public ICardFileAttributes {
public:
    enum class Action { Protect, Clear };
    struct Call {
        Action action;
        QString path;
        bool operator==(const Call&) const = default;
    };

    FakeCardFileAttributes() : previous_(setCardFileAttributes(this)) {}
    ~FakeCardFileAttributes() override { setCardFileAttributes(previous_); }
    FakeCardFileAttributes(const FakeCardFileAttributes&) = delete;
    FakeCardFileAttributes& operator=(const FakeCardFileAttributes&) = delete;

    Protection protect(const QString& path) override
    {
        calls.push_back({Action::Protect, path});
        return {succeeds ? 0 : protectError};
    }
    bool clear(const QString& path) override
    {
        calls.push_back({Action::Clear, path});
        return succeeds;
    }

    // Whether the last thing asked for `path` was to protect it.
    bool isProtected(const QString& path) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->path == path)
                return it->action == Action::Protect;
        return false;
    }

    std::vector<Call> calls;
    bool succeeds = true;
    int protectError = ENOSYS; // what a failed protect answers, as FUSE does

private:
    ICardFileAttributes* previous_;
};
