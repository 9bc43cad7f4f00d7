// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/PosixFile.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

FileDescriptor::~FileDescriptor()
{
    // A negative value means the descriptor was never opened or close already ran, so it is never
    // closed twice.
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileDescriptor::close()
{
    // fd_ is -1 before close's result is known, so the destructor does not retry even after a
    // failed close.
    return ::close(std::exchange(fd_, -1)) == 0;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // The call was interrupted before writing anything, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO; // no progress and no reason given: still a failure
            return false;
        }
        // After a short write, the loop goes on with the part that was not written.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
