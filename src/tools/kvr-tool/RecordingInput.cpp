#include "RecordingInput.h"

#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"

void openRecording(VideoArchive& archive, const QString& path)
{
    SilentLoadingProgress progress;
    archive.open(path, progress);
}

std::optional<int> slotIndexArgument(const QString& text)
{
    bool ok = false;
    const int index = text.toInt(&ok);
    return ok ? std::optional(index) : std::nullopt;
}
