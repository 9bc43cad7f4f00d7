// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// A file descriptor closed when it goes, or earlier by close, which tells
// whether what was written reached the file (a deferred write error may
// surface only there).
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool close();

private:
    int fd_;
};

// Writes all `size` bytes, carrying on after interruptions and short writes.
bool writeAll(int fd, const char* data, std::size_t size);
