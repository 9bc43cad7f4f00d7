// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "recording/VideoArchive.h"

#include <QSaveFile>

int jpegCommand(const QStringList& arguments)
{
    const std::optional<SlotArguments> slot = slotArguments(arguments);
    if (!slot)
        return kExitUsage;
    VideoArchive archive;
    openRecording(archive, slot->recording);
    const std::vector<std::uint8_t> jpeg = archive.readJpeg(slot->index);
    if (jpeg.empty())
        return kExitNoPicture;
    QSaveFile out(slot->target);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size())) != qint64(jpeg.size()) ||
        !out.commit())
        return cannotWrite(slot->target);
    return kExitOk;
}
