// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// A recording time (local time as seconds since 1970 UTC) in ISO 8601 with
// its offset from UTC, e.g. "2026-05-01T08:30:00+09:00"; empty for 0, the
// reader's "no valid time".
QString isoDateTimeWithOffset(std::int64_t seconds);
