#pragma once

#include <QString>
#include <cstdint>

// Opens a path the user chose, or one a folder listing named, for reading.
// The open itself never waits: a FIFO with no writer, a device or a folder
// is refused at once instead of holding the UI thread. Returns a blocking,
// close-on-exec descriptor of a regular file (size in `size` when given),
// or -1.
int openRegularFile(const QString& path, std::int64_t* size = nullptr);
