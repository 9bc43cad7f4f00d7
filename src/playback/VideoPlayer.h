// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/GammaCorrection.h"
#include "imaging/Image.h"
#include "loader/ArchivePreparer.h"
#include "loader/ImageLoader.h"
#include "playback/EntryOpener.h"
#include "playback/IWaveOutDevice.h"
#include "playback/PlaybackSpeed.h"
#include "playback/PlayerStates.h"
#include "playback/ShownRecording.h"
#include "playback/WaveAudioPlayer.h"
#include "recording/RecordingFormat.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class IPlayerListener;
class IVideoInfo;

// The playback engine: the clock and the state machine. It owns the loader
// (with the archive of the open recording), the metadata, the sound player,
// the brightness table and the picture to show, and its EntryOpener (the
// catalogue, opening and stepping entries). It has no window: a view paints
// currentImage(), and everything the program around it should know goes up
// through IPlayerListener. Everything runs on the UI thread; the loader's
// worker and the sound device only post events to it.
class VideoPlayer : public QObject, public IShownRecording, public PlayerStates {
public:
    using Step = EntryStep;

    explicit VideoPlayer(IPlayerListener& listener,
                         std::unique_ptr<IWaveOutDevice> soundDevice = createSystemWaveOutDevice());
    ~VideoPlayer() override;

    // The catalogue: the folder of `path` (returns the index to open first
    // and sets the entry count), or `path` alone (entry count 0).
    int loadCatalogue(const QString& path) { return opener_->navigator().loadCatalogue(path); }
    int setSingleFile(const QString& path) { return opener_->navigator().setSingleFile(path); }
    std::optional<QString> entryPath(int index) const { return opener_->navigator().entryPath(index); }

    // Opens catalogue entry `index`: true when the recording is open (also
    // without sound), false when it cannot be read. Raises Exception for
    // other loading failures. The entry prepared while the previous one
    // played is taken over without reading it again (no loading display;
    // the last picture stays until the first of the new recording comes).
    // Warnings found while reading it come to the listener after the open.
    bool openEntry(int index);
    // Opens `start`, or when it cannot be read the entries after it (before
    // it when `previous`), each once. False when none opened.
    bool openFirstReadable(int start, bool previous);
    void close();

    void playFrom(int frame);
    void resume();
    void pause();
    void stop();
    void seek(int frame);
    // Shows `frame` without playing, for reviewing frame by frame: playback
    // pauses first, a pause or stop stays as it is, and playing on starts
    // from the frame shown. Each call asks for its own picture, so a step
    // back costs what a step forward does.
    void showFrame(int frame);

    // The rate playback runs at, kept across files. A change while playing
    // plays on from the frame reached, at the new rate.
    void setSpeed(PlaybackSpeed speed);
    PlaybackSpeed speed() const { return speed_; }

    // The next or previous file of the catalogue; unreadable files are
    // passed over in the direction of travel.
    Step stepFile(bool previous);
    // The first file of the next or previous recording date (pauses first).
    Step gotoAdjacentDate(bool previous);
    bool hasAdjacentFile(bool previous) const;
    bool hasAdjacentDate(bool previous) const { return opener_->navigator().hasAnotherDate(entryIndex_, previous); }

    // True while the player runs one of its operations, a tick or an event
    // of its own: the listener's notices never arrive then.
    bool insideOperation() const { return depth_ > 0; }

    State state() const { return state_; }
    int currentFrame() const override { return currentFrame_; }
    int entryIndex() const { return entryIndex_; }
    int entryCount() const { return opener_->navigator().entryCount(); }
    const IVideoInfo* info() const override { return info_.get(); }
    const QString& dataFilePath() const { return dataFilePath_; }
    GammaCorrection& gamma() { return gamma_; }
    const GammaCorrection& gamma() const { return gamma_; }
    WaveAudioPlayer& sound() { return *sound_; }
    const Image* currentImage() const { return picture_.image.get(); }
    // currentImage() as the view paints it (ShownPictureWriter), made by the
    // loader's worker in its decoding pass; null when there is none made with
    // the brightness now in force, and the view makes its own.
    const QImage* shownPicture() const
    {
        return !picture_.shown.isNull() && picture_.shownGamma == gamma_.gamma() ? &picture_.shown : nullptr;
    }
    // The frame whose picture is there to show, -1 without one (or while
    // the previous recording's last picture stays after taking over a
    // prepared one).
    int shownFrame() const { return shownFrame_; }
    // How far the preparation of the entry that follows the open one is.
    ArchivePreparer::Status nextEntryPreparation() const;

    int clampFrame(int frame) const;

protected:
    bool event(QEvent* event) override;

private:
    friend class EntryOpener; // opens entries through the steps below
    class OperationScope;

    // The steps of an open, for the EntryOpener: the previous recording goes
    // (its last picture stays with `keepPicture`), then the opened one comes
    // in Stopped with its first picture asked for, or the picture goes when
    // nothing opened. `warnings` are reported once the open has returned.
    void beginEntry(const QString& path, int index, bool keepPicture);
    void startRecording(bool freshlyRead, QStringList warnings);
    void dropPicture();
    // After opening the recording watched before a failed step: paused at `frame`.
    void pauseAt(int frame);
    void afterStep();

    void handle(QEvent* event);
    // False when the folder has vanished: the player has closed and reports
    // it from an event of its own.
    bool requestFrame();
    void scheduleTick();
    int tickIntervalMs() const;
    // The frame the running clock stands at: the sound heard, or the wall
    // clock at the chosen rate while no sound is heard; nothing while the
    // clock does not run.
    std::optional<int> clockFrame() const;
    void moveTo(int frame);
    void onTick();
    void onFrameReady(class FrameReadyEvent& event);
    void onSoundFinished();
    void reachEnd();
    // Notices (the end of a file, a vanished folder, warnings) go up from
    // an event of their own, once the player is inside nothing.
    void postNotice();
    void deliverNotices();

    IPlayerListener& listener_;

    // UI thread only.
    State state_ = Closed;
    int currentFrame_ = 0;
    PlaybackSpeed speed_;
    bool endReached_ = false;
    bool frameReceived_ = false;
    bool continuePending_ = false;      // the end of a file was reached; its notice is on its way
    bool folderMissingPending_ = false; // the open folder vanished; its notice is on its way
    QStringList pendingWarnings_;       // found opening the recording; their notice is on its way
    bool noticeDeferred_ = false;       // a notice came while inside an operation
    int depth_ = 0;                     // operations, ticks and events running (OperationScope)
    int entryIndex_ = 0;
    std::unique_ptr<IVideoInfo> info_;
    QString folder_;
    QString dataFilePath_;
    // The picture there to show, and the same as the view paints it when the
    // loader's worker made that too: they come, stay and go together.
    struct Picture {
        std::unique_ptr<Image> image;
        QImage shown;            // null when none was made
        double shownGamma = 0.0; // the brightness `shown` was made with
    };
    Picture picture_;
    int shownFrame_ = -1;
    GammaCorrection gamma_;

    std::unique_ptr<WaveAudioPlayer> sound_;
    std::unique_ptr<EntryOpener> opener_;
    std::unique_ptr<ImageLoader> loader_; // last: its worker posts to this object
};
