// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ExportProgress.h"
#include "recording/ILoadingProgress.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

class VideoArchive;

// What every export of a recording does while reading it.

// The archive's progress folded into the first `sharePercent` of the
// export's, and the user's cancel remembered for when the open returns.
class OpeningProgress : public ILoadingProgress {
public:
    OpeningProgress(IExportProgress& progress, int sharePercent) : progress_(progress), share_(sharePercent) {}
    void showLoadingProgress(int percent) override { progress_.showExportProgress(percent * share_ / 100); }
    void pumpEvents() override { cancelled_ = progress_.exportCancelled() || cancelled_; }
    void showWarning(const QString& text) override { progress_.showWarning(text); }
    bool cancelled() const { return cancelled_; }

private:
    IExportProgress& progress_;
    int share_;
    bool cancelled_ = false;
};

// The sound the viewer plays for the open recording: the data bytes of its
// WAV from sample `first` up to sample `end` (or to the end when absent).
// Nothing when the recording has no sound file.
std::optional<QByteArray> soundSamples(const VideoArchive& archive, std::int64_t first, std::optional<std::int64_t> end);
