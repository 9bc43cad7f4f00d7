// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/VideoPlayer.h"

#include "errors/Exception.h"
#include "errors/FatalError.h"
#include "loader/HeapPolicy.h"
#include "playback/IPlayerListener.h"
#include "playback/SoundEvents.h"
#include "recording/VideoInfo.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// A little shorter than the frame period, so that no frame period passes
// without a tick.
constexpr int kTickIntervalMs = 35;
// Faster than a screen's 60 pictures a second nobody sees more pictures:
// the ticks, and so the pictures decoded, come at most this often.
constexpr int kShortestTickMs = 17;
constexpr double kInitialGamma = 1.2;

// The player has something to tell its listener (see deliverNotices).
const QEvent::Type kNoticeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// The player is at work: a notice that comes now waits until it is done.
class VideoPlayer::OperationScope {
public:
    explicit OperationScope(VideoPlayer& player) : player_(player) { ++player_.depth_; }
    ~OperationScope()
    {
        if (--player_.depth_ == 0 && std::exchange(player_.noticeDeferred_, false))
            player_.postNotice();
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    VideoPlayer& player_;
};

VideoPlayer::VideoPlayer(IPlayerListener& listener, std::unique_ptr<IWaveOutDevice> soundDevice)
    : listener_(listener)
{
    gamma_.setGamma(kInitialGamma);
    sound_ = std::make_unique<WaveAudioPlayer>(this, std::move(soundDevice));
    loader_ = std::make_unique<ImageLoader>(this);
    opener_ = std::make_unique<EntryOpener>(*this, listener_, *loader_);
}

VideoPlayer::~VideoPlayer()
{
    close();
    loader_.reset(); // joins the worker before anything it posts to goes
}

int VideoPlayer::clampFrame(int frame) const
{
    const int count = info_ ? info_->frameCount() : 0;
    if (count <= 0)
        return 0;
    return std::max(0, std::min(frame, count - 1));
}

bool VideoPlayer::hasAdjacentFile(bool previous) const
{
    return previous ? entryIndex_ > 0 : entryIndex_ < entryCount() - 1;
}

bool VideoPlayer::requestFrame()
{
    if (!folder_.isEmpty() && !QDir(folder_).exists()) {
        close();
        folderMissingPending_ = true;
        postNotice();
        return false;
    }
    int index = clampFrame(currentFrame_);
    if (info_ && info_->framesPerRequest() != 1)
        index &= ~1;
    loader_->requestPicture(index, &gamma_); // refused while a decode runs: served right after it
    return true;
}

void VideoPlayer::scheduleTick()
{
    endReached_ = false;
    currentFrame_ = clampFrame(frameReceived_ ? currentFrame_ + 1 : currentFrame_);
    loader_->armTick(monotonicMs() + static_cast<std::uint64_t>(tickIntervalMs()));
    requestFrame();
}

int VideoPlayer::tickIntervalMs() const
{
    return std::max(kShortestTickMs, static_cast<int>(kTickIntervalMs / speed_.factor()));
}

std::optional<int> VideoPlayer::clockFrame() const
{
    const int soundStatus = sound_->status();
    if (soundStatus == ISoundPlayer::Playing)
        return clampFrame(RecordingFormat::slotAtMs(sound_->positionMs()));
    const bool wallClock = soundStatus == ISoundPlayer::NotOpen || !speed_.keepsSound();
    if (state_ != Playing || !wallClock)
        return std::nullopt;
    const auto elapsedMs = static_cast<double>(monotonicMs() - sound_->playStartTick());
    return RecordingFormat::slotAtMs(elapsedMs * speed_.factor() + sound_->startMs());
}

void VideoPlayer::onTick()
{
    listener_.refreshPlaybackDisplay();
    if (const std::optional<int> frame = clockFrame())
        currentFrame_ = *frame;
    if (state_ != Playing)
        return;
    const int count = info_ ? info_->frameCount() : 0;
    if (currentFrame_ < count - 1) {
        scheduleTick();
        return;
    }
    endReached_ = true;
    currentFrame_ = clampFrame(currentFrame_); // the wall clock may have run past the end
    if (sound_->status() == ISoundPlayer::Playing)
        return; // the sound-finished event ends it
    reachEnd();
}

// Stopped at the end; a later file follows once this tick has returned.
void VideoPlayer::reachEnd()
{
    state_ = Stopped;
    listener_.refreshPlaybackDisplay();
    if (entryIndex_ < entryCount() - 1) {
        continuePending_ = true;
        postNotice();
    }
}

void VideoPlayer::onSoundFinished()
{
    if (endReached_ && sound_->isFinished() && state_ == Playing)
        reachEnd();
}

void VideoPlayer::onFrameReady(FrameReadyEvent& event)
{
    if (event.generation != loader_->generation())
        return; // a picture of a recording that is no longer open
    frameReceived_ = true;
    if (event.image) {
        picture_ = {std::move(event.image), std::move(event.shown), event.shownGamma};
        shownFrame_ = event.index;
    }
    listener_.pictureChanged();
}

void VideoPlayer::playFrom(int frame)
{
    if (state_ == Closed)
        return;
    OperationScope operation(*this);
    continuePending_ = false;
    state_ = Playing;
    listener_.refreshPlaybackDisplay();
    currentFrame_ = clampFrame(frame);
    try {
        sound_->playFrom(RecordingFormat::slotStartMs(currentFrame_));
    } catch (const Exception&) {
        // No sound: the wall clock paces the pictures.
    }
    scheduleTick();
    opener_->prepareNextEntry(entryIndex_);
}

ArchivePreparer::Status VideoPlayer::nextEntryPreparation() const
{
    return opener_->nextEntryPreparation(entryIndex_);
}

void VideoPlayer::resume()
{
    if (state_ == Closed)
        return;
    OperationScope operation(*this);
    state_ = Playing;
    listener_.refreshPlaybackDisplay();
    playFrom(currentFrame_);
}

void VideoPlayer::pause()
{
    OperationScope operation(*this);
    if (state_ != Closed) {
        state_ = Paused;
        listener_.refreshPlaybackDisplay();
    }
    try {
        sound_->pause();
    } catch (const Exception&) {
    }
}

void VideoPlayer::stop()
{
    OperationScope operation(*this);
    if (state_ != Closed) {
        state_ = Stopped;
        listener_.refreshPlaybackDisplay();
    }
    try {
        sound_->stop();
    } catch (const Exception&) {
    }
}

void VideoPlayer::seek(int frame)
{
    if (state_ == Closed)
        return;
    OperationScope operation(*this);
    if (state_ == Playing || state_ == Paused)
        stop();
    moveTo(frame);
}

void VideoPlayer::showFrame(int frame)
{
    if (state_ == Closed)
        return;
    OperationScope operation(*this);
    if (state_ == Playing)
        pause();
    moveTo(frame);
}

// Not playing: shows `frame` and refreshes the displays, unless it is on it already.
void VideoPlayer::moveTo(int frame)
{
    const int target = clampFrame(frame);
    if (target == currentFrame_)
        return;
    currentFrame_ = target;
    if (requestFrame())
        onTick();
}

void VideoPlayer::setSpeed(PlaybackSpeed speed)
{
    if (speed == speed_)
        return;
    OperationScope operation(*this);
    const std::optional<int> reached = clockFrame();
    speed_ = speed;
    sound_->setSpeed(speed);
    if (state_ == Playing)
        playFrom(reached.value_or(currentFrame_));
}

void VideoPlayer::close()
{
    OperationScope operation(*this);
    opener_->discardPreparation();
    loader_->disarmTick();
    loader_->discardPending();
    sound_->close();
    state_ = Closed;
    currentFrame_ = 0;
    continuePending_ = false;
    info_.reset();
    folder_.clear();
    picture_ = {};
    shownFrame_ = -1;
    loader_->closeRecording(); // when the archive stays busy it stays open until the next open
    returnFreedHeapMemory();
}

bool VideoPlayer::openEntry(int index)
{
    OperationScope operation(*this);
    return opener_->openEntry(index);
}

bool VideoPlayer::openFirstReadable(int start, bool previous)
{
    OperationScope operation(*this);
    return opener_->openFirstReadable(start, previous);
}

VideoPlayer::Step VideoPlayer::stepFile(bool previous)
{
    OperationScope operation(*this);
    return opener_->stepFile(previous);
}

VideoPlayer::Step VideoPlayer::gotoAdjacentDate(bool previous)
{
    OperationScope operation(*this);
    return opener_->gotoAdjacentDate(previous);
}

void VideoPlayer::beginEntry(const QString& path, int index, bool keepPicture)
{
    Picture lastPicture = keepPicture ? std::move(picture_) : Picture{};
    dataFilePath_ = path;
    close();
    pendingWarnings_.clear(); // about the file before
    picture_ = std::move(lastPicture);
    if (!keepPicture)
        listener_.pictureChanged();
    listener_.refreshPlaybackDisplay();
    frameReceived_ = false;
    folder_ = folderOf(path).listPath;
    if (!keepPicture)
        listener_.showLoadingProgress(10);
    listener_.recordingDisplaysChanged();
    entryIndex_ = index;
}

void VideoPlayer::startRecording(bool freshlyRead, QStringList warnings)
{
    folderMissingPending_ = false; // a recording opened since: the vanished folder is old news
    info_ = loader_->createVideoInfo();
    info_->buildEventFrames();
    if (freshlyRead)
        listener_.pictureChanged();
    listener_.recordingDisplaysChanged();
    if (!requestFrame())
        return;
    try {
        sound_->open(loader_->archive().soundFilePath());
    } catch (...) {
        // The recording plays without sound, on the wall clock.
    }
    state_ = Stopped;
    listener_.refreshPlaybackDisplay();
    if (!warnings.isEmpty()) {
        pendingWarnings_ = std::move(warnings);
        postNotice();
    }
}

void VideoPlayer::dropPicture()
{
    picture_ = {};
    listener_.pictureChanged();
}

void VideoPlayer::pauseAt(int frame)
{
    if (state_ == Closed)
        return;
    currentFrame_ = clampFrame(frame);
    if (!requestFrame())
        return;
    state_ = Paused;
    listener_.refreshPlaybackDisplay();
}

void VideoPlayer::afterStep()
{
    if (frameReceived_)
        onTick();
    else
        scheduleTick();
}

void VideoPlayer::postNotice()
{
    QCoreApplication::postEvent(this, new QEvent(kNoticeEvent));
}

// The listener may call any operation from here: the player is inside none.
// Each notice is taken before it is told, so a call back that makes the rest
// moot (an open, a close) finds them gone.
void VideoPlayer::deliverNotices()
{
    if (std::exchange(folderMissingPending_, false))
        listener_.folderMissing();
    for (const QString& warning : std::exchange(pendingWarnings_, {}))
        listener_.showWarning(warning);
    if (std::exchange(continuePending_, false))
        listener_.endOfFileReached();
}

// Qt calls in here: no failure may unwind through its frames, and none is
// handled here either: it is posted to the guard like a worker's.
bool VideoPlayer::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == kNoticeEvent) {
        if (depth_ > 0)
            noticeDeferred_ = true;
        else
            deliverNotices();
        return true;
    }
    const bool own = type == LoaderEvent::Tick || type == LoaderEvent::FrameReady || type == SoundEvent::Finished;
    if (!own)
        return QObject::event(event);
    try {
        OperationScope operation(*this);
        handle(event);
    } catch (...) {
        postFatalError(std::current_exception());
    }
    return true;
}

void VideoPlayer::handle(QEvent* event)
{
    if (opener_->holdWhileLoading(*event))
        return;
    const QEvent::Type type = event->type();
    if (type == LoaderEvent::Tick) {
        if (frameReceived_)
            onTick();
        else
            scheduleTick(); // the first picture is still being decoded
    } else if (type == LoaderEvent::FrameReady) {
        onFrameReady(static_cast<FrameReadyEvent&>(*event));
    } else if (type == SoundEvent::Finished) {
        onSoundFinished();
    }
}
