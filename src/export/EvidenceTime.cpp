// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/EvidenceTime.h"

#include <QDateTime>

QString isoDateTimeWithOffset(std::int64_t seconds)
{
    if (seconds == 0)
        return {};
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    // Re-expressing the local time at its own offset from UTC keeps the clock reading the same,
    // and makes ISODate append that offset, as in "+09:00".
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}
