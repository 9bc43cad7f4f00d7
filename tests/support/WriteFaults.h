// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Failing the system calls of a file replacement one at a time: every
// write, the sync, the close and the rename each get their turn.
namespace writefaults {

// The errno each step fails with: what a real medium answers there.
inline int errorFor(WriteStep step)
{
    switch (step) {
    case WriteStep::Create: return EACCES;
    case WriteStep::Write: return ENOSPC;
    case WriteStep::Sync: return EIO;
    case WriteStep::Close: return EDQUOT; // a network or FUSE file system reports late
    case WriteStep::Rename: return EROFS;
    case WriteStep::SyncFolder: return EIO;
    }
    return EIO;
}

inline const char* nameOf(WriteStep step)
{
    static const char* const names[] = {"Create", "Write", "Sync", "Close", "Rename", "SyncFolder"};
    return names[static_cast<int>(step)];
}

// One call to fail: the `occurrence`-th (from 1) of `step`.
struct Fault {
    WriteStep step;
    int occurrence;
    std::string name() const { return std::string(nameOf(step)) + " #" + std::to_string(occurrence); }
};

// While alive, the fault's call fails with errorFor(step); every other one runs.
class Injected {
public:
    explicit Injected(Fault fault)
        : previous_(setWriteFault([fault, seen = std::map<WriteStep, int>()](WriteStep step) mutable {
              return step == fault.step && ++seen[step] == fault.occurrence ? errorFor(step) : 0;
          }))
    {
    }
    ~Injected() { setWriteFault(std::move(previous_)); }
    Injected(const Injected&) = delete;
    Injected& operator=(const Injected&) = delete;

private:
    WriteFault previous_;
};

// Every call before the target's name changes hands (all but the folder's
// sync), each one a fault to try, as `write` takes them when nothing fails.
inline std::vector<Fault> faultsOf(const std::function<void()>& write)
{
    std::vector<Fault> faults;
    std::map<WriteStep, int> seen;
    WriteFault previous = setWriteFault([&](WriteStep step) {
        if (step != WriteStep::SyncFolder)
            faults.push_back({step, ++seen[step]});
        return 0;
    });
    write();
    setWriteFault(std::move(previous));
    return faults;
}

} // namespace writefaults
