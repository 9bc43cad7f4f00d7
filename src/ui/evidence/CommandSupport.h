// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/evidence/OpenRecording.h"

#include <QString>

class QWidget;
class VideoArchive;

// What the three evidence commands share.
namespace evidence {

// True when a recording is open; otherwise the user is told so.
bool requireRecording(QWidget* owner, const OpenRecording& recording);

// A failure, in the words of its exception, under the warning caption.
void showFailure(QWidget* owner, const QString& text);

// Reads the open recording's file again into `archive`, silently: indexing
// takes a fraction of a second. Raises VideoArchiveException.
void reopen(VideoArchive& archive, const OpenRecording& recording);

// The recording's file name without its extension, for suggested names.
QString baseName(const OpenRecording& recording);

} // namespace evidence
