// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class VideoArchive;

// How the commands read a recording: opened as the viewer opens it, without
// progress or questions; the reader's exception when it cannot be read.
void openRecording(VideoArchive& archive, const QString& path);

// FILE INDEX OUT: what the commands that write one slot's picture take;
// nothing unless there are three and INDEX is a whole number.
struct SlotArguments {
    QString recording;
    int index;
    QString target;
};
std::optional<SlotArguments> slotArguments(const QStringList& arguments);
