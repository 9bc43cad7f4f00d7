// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingInput.h"

#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"

void openRecording(VideoArchive& archive, const QString& path)
{
    SilentLoadingProgress progress;
    archive.open(path, progress);
}

std::optional<SlotArguments> slotArguments(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return std::nullopt;
    bool ok = false;
    const int index = arguments[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    return SlotArguments{arguments[0], index, arguments[2]};
}
