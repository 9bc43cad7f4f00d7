// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <stop_token>
#include <thread>

// The SHA-256 of a whole file as 64 lower-case hex digits (what sha256sum
// prints), or nothing when the file cannot be read to its end or `stop` was
// requested before.
std::optional<QString> sha256OfFile(const QString& path, std::stop_token stop = {});

// sha256OfFile on a thread of its own, started at once, so that the caller
// can write a clip meanwhile on the other core. Dropped before result(), it
// stops the hashing and waits for its thread: a cancelled or failed export
// leaves nothing running.
class BackgroundSha256 {
public:
    explicit BackgroundSha256(const QString& path);
    // Waits for the hash; raises ExportException `failureTextId` when the
    // file could not be read to its end.
    QString result(int failureTextId);

private:
    std::optional<QString> value_;
    std::jthread thread_; // declared last: stopped and joined before value_ goes
};
