// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "export/Snapshot.h"
#include "recording/VideoArchive.h"

#include <QImage>
#include <QStringList>

// Decodes one slot to an image and saves it as a snapshot at the target, passing the recording
// path along. A slot that yields no image returns kExitNoPicture.
int frameCommand(const QStringList& arguments)
{
    const std::optional<SlotArguments> slot = slotArguments(arguments);
    if (!slot)
        return kExitUsage;
    VideoArchive archive;
    openRecording(archive, slot->recording);
    const std::unique_ptr<Image> image = archive.readFrame(slot->index);
    if (!image)
        return kExitNoPicture;
    saveSnapshot(toQImage(*image), slot->target, {slot->recording});
    return kExitOk;
}
