// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/RecordingOpening.h"

#include "errors/Exception.h"
#include "recording/Catalogue.h"
#include "recording/FileAccess.h"
#include "text/TextTable.h"
#include "ui/controls/PlayTrackBar.h"
#include "ui/framework/MessageBox.h"
#include "ui/main/ClientLayout.h"
#include "ui/main/DataFileChooser.h"
#include "ui/panels/InfoPanel.h"
#include "ui/panels/LineChart.h"
#include "ui/panels/Thumbnail.h"
#include "ui/panels/TransportBar.h"
#include "ui/video/VideoView.h"

#include <QFileInfo>

namespace {

// What a display reset does, in the order it is done.
enum ResetStep : unsigned {
    // Each step is one bit, so a reset's steps fit in one mask; resetDisplays tests them in its
    // own fixed order, not in the order the bits are or-ed together in kResetSteps.
    RemoveStartLogo = 1u << 0,
    FileStepTips = 1u << 1, // the file buttons speak of the previous and next file
    ClosePlayer = 1u << 2,
    ClearThumbnails = 1u << 3,
    ClearPicture = 1u << 4,
    RepaintPicture = 1u << 5,
    ShowChart = 1u << 6,
    RefreshPlayback = 1u << 7,
    RepaintInfo = 1u << 8,
    ClearChart = 1u << 9,
    ZeroPosition = 1u << 10,
    ZeroProgress = 1u << 11,
    Title = 1u << 12,
    RepaintWindow = 1u << 13,
};

// The steps of each reset, by RecordingOpening::DisplayReset.
constexpr unsigned kResetSteps[] = {
    // BeforeOpen
    RemoveStartLogo | FileStepTips | ClosePlayer | ClearThumbnails | ClearPicture | ShowChart | RefreshPlayback |
        RepaintInfo | ClearChart | ZeroPosition | ZeroProgress,
    // BeforeStep
    ClearThumbnails | ZeroPosition,
    // Opened
    ShowChart | ClearChart | Title,
    // OpenFailed
    RepaintPicture | ShowChart | ClearChart | Title,
    // Closed
    ClosePlayer | ClearThumbnails | ClearPicture | ShowChart | RefreshPlayback | ClearChart | Title | RepaintWindow,
};
// kResetSteps is indexed by the value of DisplayReset, so its rows must follow the enum's order;
// this checks only that the count matches, not the order.
static_assert(std::size(kResetSteps) == static_cast<std::size_t>(RecordingOpening::DisplayReset::Closed) + 1);

} // namespace

// Until a file opens, dataPath_ is only where the open dialog starts.
RecordingOpening::RecordingOpening(QWidget& window, VideoPlayer& player, ClientLayout& layout, QString dataPath)
    : window_(window), player_(player), layout_(layout), dataPath_(std::move(dataPath))
{
}

void RecordingOpening::chooseAndOpen()
{
    // A cancelled dialog gives no path and nothing changes; a chosen file is opened searching
    // forward.
    if (const std::optional<QString> path = chooseDataFile(&window_, dataPath_))
        openData(*path, false);
}

void RecordingOpening::openGivenFile(const QString& path)
{
    // The check is made only while a recording is open, since openData closes the player at once;
    // with none open, a bad path goes through openData and its failure message.
    if (player_.info() && !isOpenableRegularFile(path)) {
        showWarning(&window_, TextId::CannotReadData);
        return;
    }
    openData(path, false);
}

void RecordingOpening::openAt(const QString& path, int frame)
{
    pausePlayback();
    // The paths are compared as QFileInfo, not as strings, and a match only seeks within the open
    // recording without loading it again.
    if (player_.info() && QFileInfo(player_.dataFilePath()) == QFileInfo(path)) {
        player_.seek(frame);
        startPlayback();
        return;
    }
    if (player_.info() && !isOpenableRegularFile(path)) {
        showWarning(&window_, TextId::CannotReadData);
        return;
    }
    openDataAt(path, false, frame);
}

void RecordingOpening::openData(const QString& path, bool previous)
{
    // Frame 0 means no seek: the file plays from wherever the player opened it.
    openDataAt(path, previous, 0);
}

void RecordingOpening::openDataAt(const QString& path, bool previous, int frame)
{
    pausePlayback();
    // Set before the try so that even a failed open leaves the dialog at the chosen file; on
    // success it is replaced by the file that actually opened.
    dataPath_ = path;
    try {
        // BeforeOpen closes the player, so from here on a failure leaves nothing open.
        resetDisplays(DisplayReset::BeforeOpen);
        int start = 0;
        // A name in the recorder's form loads the whole folder's catalogue; what loadCatalogue or
        // setSingleFile returns is the start index handed to openFirstReadable.
        if (isDataFileName(path)) {
            start = player_.loadCatalogue(path);
            // The question needs the entry count, so it can only come after the catalogue is
            // loaded.
            if (!confirmLargeFolder(path)) {
                resetDisplays(DisplayReset::OpenFailed); // as after a failed open, without a word
                return;
            }
        } else {
            start = player_.setSingleFile(path);
        }
        // False means no file from start in the chosen direction could be read; the exception
        // sends this case to the same failure path as any other.
        if (!player_.openFirstReadable(start, previous))
            throw VideoArchiveException(resourceText(TextId::CannotReadData));
        // Compared before dataPath_ is overwritten: if a.dat at frame 120 was asked but was
        // unreadable and b.dat opened, openedAsked is false and b.dat plays from its start.
        const bool openedAsked = QFileInfo(player_.dataFilePath()) == QFileInfo(path);
        dataPath_ = player_.dataFilePath();
        resetDisplays(DisplayReset::Opened);
        if (openedAsked && frame != 0)
            player_.seek(frame);
        startPlayback();
    } catch (const Exception& e) {
        // Any Exception from loading resets the displays as after a failed open and shows its own
        // message.
        showOpenFailed(e);
    }
}

void RecordingOpening::openAdjacentFile(bool previous)
{
    pausePlayback();
    // Checked before the BeforeStep reset, so at either end the thumbnails and the position bar
    // stay as they were.
    if (!player_.hasAdjacentFile(previous)) {
        showStepResult(VideoPlayer::Step::NoTarget, previous, &window_);
        return;
    }
    resetDisplays(DisplayReset::BeforeStep);
    try {
        showStepResult(player_.stepFile(previous), previous, &window_);
    } catch (const Exception& e) {
        showOpenFailed(e);
    }
}

void RecordingOpening::openAdjacentDate(bool previous)
{
    try {
        // With no date in that direction the video view owns the message.
        showStepResult(player_.gotoAdjacentDate(previous), previous, layout_.videoView());
    } catch (const Exception& e) {
        showOpenFailed(e);
    }
}

void RecordingOpening::closeAll()
{
    resetDisplays(DisplayReset::Closed);
}

void RecordingOpening::folderMissing()
{
    // Closing first means the warning stands over emptied displays and the bare product title.
    closeAll();
    showWarning(&window_, TextId::FolderMoved);
}

OpenRecording RecordingOpening::openRecording() const
{
    // A closed player gives an empty OpenRecording; otherwise the data file and the frame on
    // screen.
    if (player_.state() == VideoPlayer::Closed)
        return {};
    return {player_.dataFilePath(), player_.shownFrame()};
}

void RecordingOpening::pausePlayback()
{
    // Only a playing player is paused; a paused or closed one is left alone.
    if (player_.state() == VideoPlayer::Playing)
        player_.pause();
}

void RecordingOpening::resetDisplays(DisplayReset reason)
{
    // The reason's value picks the mask: BeforeStep, value 1, gives ClearThumbnails |
    // ZeroPosition, so only the thumbnails are reset and the position bar set to 0.
    const unsigned steps = kResetSteps[static_cast<std::size_t>(reason)];
    const auto has = [steps](ResetStep step) { return (steps & step) != 0; };
    if (has(RemoveStartLogo))
        layout_.destroyStartLogo();
    if (has(FileStepTips))
        layout_.transportBar()->setFileButtonTips(TransportBar::kFileTipsNextPrevious);
    if (has(ClosePlayer))
        player_.close();
    if (has(ClearThumbnails))
        layout_.thumbnail()->reset();
    if (has(ClearPicture))
        layout_.videoView()->pictureChanged();
    if (has(RepaintPicture))
        layout_.videoView()->repaint();
    if (has(ShowChart))
        layout_.showChart();
    if (has(RefreshPlayback))
        layout_.refreshPlaybackDisplay();
    if (has(RepaintInfo))
        layout_.infoPanel()->repaint();
    if (has(ClearChart))
        layout_.chart()->clearPicture();
    if (has(ZeroPosition))
        layout_.transportBar()->positionBar()->setValue(0, false);
    if (has(ZeroProgress))
        layout_.videoView()->showLoadingProgress(0);
    if (has(Title))
        updateTitle();
    if (has(RepaintWindow))
        window_.repaint();
}

void RecordingOpening::updateTitle()
{
    const QString product = resourceText(TextId::ProductName);
    // With a recording open, a data path "/rec/a.dat" and product name P give the title
    // "/rec/a.dat - P"; with none, P alone.
    window_.setWindowTitle(player_.info() ? QStringLiteral("%1 - %2").arg(dataPath_, product) : product);
    layout_.infoPanel()->repaint();
    layout_.transportBar()->repaint();
    layout_.transportBar()->refreshControls();
    layout_.repaint();
}

// Above kLargeFolderEntries files the user is asked before the folder is
// read, once per folder in a run.
bool RecordingOpening::confirmLargeFolder(const QString& path)
{
    // With kLargeFolderEntries at 1000, a folder of 1000 entries is read without a question and
    // one of 1001 asks.
    if (player_.entryCount() <= kLargeFolderEntries)
        return true;
    // The key is the absolute path, so two spellings of one folder share one answer.
    const QString folder = QFileInfo(folderOf(path).listPath).absoluteFilePath();
    if (acceptedLargeFolders_.contains(folder))
        return true;
    // Anything but Ok refuses, and nothing is remembered, so the next open of that folder asks
    // again.
    if (showMessageBox(&window_, resourceText(TextId::ManyFilesQuestion), TextId::CaptionWarning,
                       MessageIcon::Warning, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    acceptedLargeFolders_.insert(folder);
    return true;
}

// The displays after a step to another file or date.
void RecordingOpening::showStepResult(VideoPlayer::Step step, bool previous, QWidget* noTargetOwner)
{
    switch (step) {
    case VideoPlayer::Step::Opened:
    case VideoPlayer::Step::Stayed:
        // With nothing open after the step, no display is touched and no playback started.
        if (!player_.info())
            return; // nothing was open to step from
        dataPath_ = player_.dataFilePath();
        resetDisplays(DisplayReset::Opened);
        startPlayback();
        return;
    case VideoPlayer::Step::NoTarget:
        // The caller picks who owns this warning: the main window for file steps, the video view
        // for date steps.
        showWarning(noTargetOwner, previous ? TextId::NoEarlierData : TextId::NoLaterData);
        return;
    case VideoPlayer::Step::Unreadable:
        // The recording watched is open again where it was, paused; if even
        // it cannot be read, everything is reset as after a failed open.
        if (player_.info()) {
            dataPath_ = player_.dataFilePath();
            // Only the title and its panels are refreshed, not an Opened reset, so the chart and
            // picture of the recording still open stay.
            updateTitle();
        } else {
            resetDisplays(DisplayReset::OpenFailed);
        }
        showWarning(&window_, TextId::CannotReadData);
        return;
    }
}

void RecordingOpening::startPlayback()
{
    // A paused player resumes where it stopped; any other state starts playing from the current
    // frame.
    if (player_.state() == VideoPlayer::Paused)
        player_.resume();
    else
        player_.playFrom(player_.currentFrame());
}

void RecordingOpening::showOpenFailed(const Exception& failure)
{
    // The reset comes first so the message appears over empty displays with the product name as
    // title.
    resetDisplays(DisplayReset::OpenFailed);
    showMessageBox(&window_, failure.message(), TextId::CaptionWarning, MessageIcon::Warning);
}

void RecordingOpening::showWarning(QWidget* owner, int textId)
{
    showMessageBox(owner, resourceText(textId), TextId::CaptionWarning, MessageIcon::Warning);
}
