// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "export/EvidenceFile.h"
#include "recording/VideoArchive.h"
#include "resources/ResourceIds.h"

#include <QIODevice>

// Writes one slot's restored JPEG bytes through writeEvidenceFile, with the recording path and the
// SnapshotNotWritten text. The callback reports success only if every byte was written.
int jpegCommand(const QStringList& arguments)
{
    const std::optional<SlotArguments> slot = slotArguments(arguments);
    if (!slot)
        return kExitUsage;
    VideoArchive archive;
    openRecording(archive, slot->recording);
    const std::vector<std::uint8_t> jpeg = archive.readJpeg(slot->index);
    // An empty result means the slot has no picture and gives exit code 3.
    if (jpeg.empty())
        return kExitNoPicture;
    writeEvidenceFile(slot->target, {slot->recording}, TextId::SnapshotNotWritten, [&jpeg](QIODevice& out) {
        return out.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size())) == qint64(jpeg.size());
    });
    return kExitOk;
}
