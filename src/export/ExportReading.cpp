// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportReading.h"

#include "errors/Exception.h"
#include "export/ExportException.h"
#include "recording/ILoadingProgress.h"
#include "resources/ResourceIds.h"
#include "recording/VideoArchive.h"
#include "recording/WaveFile.h"
#include "text/TextTable.h"

#include <algorithm>

namespace {

// The archive's progress folded into the first `sharePercent` of the
// export's, and the user's cancel remembered for when the open returns.
class OpeningProgress : public ILoadingProgress {
public:
    // `sharePercent` is the slice of the export's bar that the opening may fill. With 10, the
    // archive's 0..100 maps onto the export's 0..10.
    OpeningProgress(IExportProgress& progress, int sharePercent) : progress_(progress), share_(sharePercent) {}
    // Integer arithmetic: with a share of 10, the archive's 55% shows as 55*10/100 = 5, and 100%
    // shows as exactly the share.
    void showLoadingProgress(int percent) override { progress_.showExportProgress(percent * share_ / 100); }
    // exportCancelled() is called on every pump, even after a cancel, so events keep being
    // serviced. The OR keeps a cancel seen once from being cleared by a later false.
    void pumpEvents() override { cancelled_ = progress_.exportCancelled() || cancelled_; }
    void showWarning(const QString& text) override { progress_.showWarning(text); }
    bool cancelled() const { return cancelled_; }

private:
    IExportProgress& progress_;
    int share_;
    bool cancelled_ = false;
};

} // namespace

bool openForExport(VideoArchive& archive, const QString& source, IExportProgress& progress, int sharePercent)
{
    OpeningProgress opening(progress, sharePercent);
    archive.open(source, opening);
    // The export is asked again after open returns, so a cancel made after the last pump still
    // stops it.
    if (opening.cancelled() || progress.exportCancelled())
        return false;
    // The cancel check comes first, so a stopped export never reports NoPictureToExport.
    if (archive.slotCount() == 0)
        throw ExportException(resourceText(TextId::NoPictureToExport));
    return true;
}

std::optional<QByteArray> soundSamples(const VideoArchive& archive, std::int64_t first, std::optional<std::int64_t> end)
{
    if (archive.soundFilePath().isEmpty())
        return std::nullopt;
    try {
        const WaveReader wav(archive.soundFilePath());
        // `end` is clamped to the data: an end of 9000 on 8000 bytes of data reads up to 8000, as
        // an absent end does.
        const std::int64_t stop = std::min(end.value_or(wav.dataLength()), wav.dataLength());
        // A range that starts at or beyond the data gives empty sound, not nothing: the recording
        // has sound, just none here.
        if (first >= stop)
            return QByteArray();
        QByteArray samples(static_cast<qsizetype>(stop - first), Qt::Uninitialized);
        wav.read(first, static_cast<std::size_t>(samples.size()), reinterpret_cast<std::uint8_t*>(samples.data()));
        return samples;
    } catch (const WaveAudioException&) {
        return std::nullopt;
    }
}
