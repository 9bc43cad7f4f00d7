#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "recording/VideoArchive.h"

#include <QSaveFile>

int jpegCommand(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return kExitUsage;
    const std::optional<int> index = slotIndexArgument(arguments[1]);
    if (!index)
        return kExitUsage;
    VideoArchive archive;
    openRecording(archive, arguments[0]);
    const std::vector<std::uint8_t> jpeg = archive.readJpeg(*index);
    if (jpeg.empty())
        return kExitNoPicture;
    QSaveFile out(arguments[2]);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size())) != qint64(jpeg.size()) ||
        !out.commit())
        return cannotWrite(arguments[2]);
    return kExitOk;
}
