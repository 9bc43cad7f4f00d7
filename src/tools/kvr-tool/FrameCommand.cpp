#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "export/Snapshot.h"
#include "recording/VideoArchive.h"

#include <QImage>

int frameCommand(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return kExitUsage;
    const std::optional<int> index = slotIndexArgument(arguments[1]);
    if (!index)
        return kExitUsage;
    VideoArchive archive;
    openRecording(archive, arguments[0]);
    const std::unique_ptr<Image> image = archive.readFrame(*index);
    if (!image)
        return kExitNoPicture;
    if (!toQImage(*image).save(arguments[2], "PNG"))
        return cannotWrite(arguments[2]);
    return kExitOk;
}
