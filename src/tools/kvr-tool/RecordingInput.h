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

// "--from S" and "--to S" in any order, each at most once: the range of
// seconds the commands that write part of a recording take; nothing when
// the options are anything else.
struct SecondsRange {
    double from = 0.0;
    std::optional<double> to; // absent: to the end
};
std::optional<SecondsRange> secondsRange(const QStringList& options);
