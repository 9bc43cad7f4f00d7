#pragma once

#include <QString>
#include <optional>

class VideoArchive;

// How the commands read a recording: opened as the viewer opens it, without
// progress or questions; the reader's exception when it cannot be read.
void openRecording(VideoArchive& archive, const QString& path);

// A slot index given on the command line; nothing unless a whole number.
std::optional<int> slotIndexArgument(const QString& text);
