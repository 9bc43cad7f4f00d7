// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The recording library's contact with files: recordings and catalogue
// entries opened for reading, and the temporary sound file.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// Opens a path the user chose, or one a folder listing named, for reading.
// The open itself never waits: a FIFO with no writer, a device or a folder
// is refused at once instead of holding the UI thread. Returns a blocking,
// close-on-exec descriptor of a regular file (size in `size` when given),
// or -1.
int openRegularFile(const QString& path, std::int64_t* size = nullptr);

// Whether openRegularFile would open `path` now (the file is not kept open).
bool isOpenableRegularFile(const QString& path);

// What tells one state of a file from another without reading it: a file
// rewritten, grown, truncated or replaced since has another stamp.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of what `path` names now (links followed), or none when
// nothing is there.
std::optional<FileStamp> stampOf(const QString& path);

// Up to `count` bytes from `position` (reads interrupted by signals are
// resumed); fewer only at the end of the file or on an error.
std::size_t readAt(int fd, std::int64_t position, void* buffer, std::size_t count);

// `count` bytes at the file position; fewer when the disk is full or a
// write fails.
std::size_t writeAll(int fd, const void* data, std::size_t count);

// A new file in the system's temporary folder that never has a name (or
// loses it at once where the file system cannot make unnamed files), open
// for reading and writing: it goes with its last descriptor however the
// program ends, SIGKILL included. -1 when none can be made.
int createUnnamedTemporaryFile();

// A path that opens the file behind a descriptor of this process, for code
// that takes paths.
QString descriptorPath(int fd);
