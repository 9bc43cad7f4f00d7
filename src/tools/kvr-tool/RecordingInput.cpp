// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingInput.h"

#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"

void openRecording(VideoArchive& archive, const QString& path)
{
    // The silent progress lives only for this call. A recording that cannot be read leaves here by
    // the reader's exception, which reaches main's handlers.
    SilentLoadingProgress progress;
    archive.open(path, progress);
}

std::optional<SlotArguments> slotArguments(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return std::nullopt;
    bool ok = false;
    // QString::toInt accepts only a whole number: "12" gives 12, while "1.5" or "x" make the
    // arguments unusable.
    const int index = arguments[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    return SlotArguments{arguments[0], index, arguments[2]};
}

std::optional<SecondsRange> secondsRange(const QStringList& options)
{
    SecondsRange range;
    bool fromSeen = false;
    // Options are read in pairs, and an odd count fails at the check below. For example, "--to 30
    // --from 5" gives from 5 and to 30; no options give from 0 and no end.
    for (qsizetype i = 0; i < options.size(); i += 2) {
        if (i + 1 >= options.size())
            return std::nullopt;
        bool ok = false;
        const double seconds = options[i + 1].toDouble(&ok);
        if (!ok)
            return std::nullopt;
        if (options[i] == QStringLiteral("--from") && !fromSeen) {
            range.from = seconds;
            fromSeen = true;
        } else if (options[i] == QStringLiteral("--to") && !range.to) {
            range.to = seconds;
        } else {
            return std::nullopt;
        }
    }
    return range;
}
