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
constexpr double kInitialGamma = 1.2;

// The end of a file was reached: the player tells its listener from this
// event, after the tick that found the end has returned.
const QEvent::Type kContinueEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// An event of the player's own that arrived while a file was being indexed.
struct VideoPlayer::HeldEvent {
    QEvent::Type type;
    std::uint64_t generation = 0;
    int index = 0;
    std::unique_ptr<Image> image;
};

// Indexing a file: the program around is busy, and the player's own events
// wait until the open returns, on every way out.
class VideoPlayer::LoadingScope {
public:
    explicit LoadingScope(VideoPlayer& player) : player_(player)
    {
        player_.loading_ = true;
        player_.listener_.setLoading(true);
    }
    ~LoadingScope()
    {
        player_.loading_ = false;
        player_.listener_.setLoading(false);
        for (auto& held : std::exchange(player_.heldBack_, {})) {
            QEvent* event = held->type == LoaderEvent::FrameReady
                                ? new FrameReadyEvent(held->generation, held->index, std::move(held->image))
                                : new QEvent(held->type);
            QCoreApplication::postEvent(&player_, event);
        }
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    VideoPlayer& player_;
};

VideoPlayer::VideoPlayer(IPlayerListener& listener, std::unique_ptr<IWaveOutDevice> soundDevice)
    : listener_(listener)
{
    gamma_.setGamma(kInitialGamma);
    sound_ = std::make_unique<WaveAudioPlayer>(this, std::move(soundDevice));
    loader_ = std::make_unique<ImageLoader>(this);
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

void VideoPlayer::requestFrame()
{
    if (!folder_.isEmpty() && !QDir(folder_).exists()) {
        close();
        listener_.folderMissing();
        throw DataMissingException();
    }
    int index = clampFrame(currentFrame_);
    if (info_ && info_->framesPerRequest() != 1)
        index &= ~1;
    loader_->requestPicture(index, &gamma_); // refused while a decode runs: served right after it
}

void VideoPlayer::scheduleTick()
{
    endReached_ = false;
    currentFrame_ = clampFrame(frameReceived_ ? currentFrame_ + 1 : currentFrame_);
    loader_->armTick(monotonicMs() + static_cast<std::uint64_t>(tickIntervalMs_));
    try {
        requestFrame();
    } catch (const DataMissingException&) {
    }
}

void VideoPlayer::onTick()
{
    listener_.refreshPlaybackDisplay();
    switch (sound_->status()) {
    case ISoundPlayer::Playing:
        currentFrame_ = clampFrame(static_cast<int>(sound_->positionMs() / msPerFrame_));
        break;
    case ISoundPlayer::NotOpen:
        if (state_ == Playing) {
            const double elapsed = static_cast<double>(monotonicMs() - sound_->playStartTick()) + sound_->startMs();
            currentFrame_ = static_cast<int>(elapsed / msPerFrame_);
        }
        break;
    default:
        break;
    }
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
        QCoreApplication::postEvent(this, new QEvent(kContinueEvent));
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
    continuePending_ = false;
    state_ = Playing;
    listener_.refreshPlaybackDisplay();
    currentFrame_ = clampFrame(frame);
    try {
        sound_->playFrom(static_cast<int>(currentFrame_ * msPerFrame_));
    } catch (const Exception&) {
        // No sound: the wall clock paces the pictures.
    }
    scheduleTick();
    prepareNextEntry();
}

// The file that continues this one when it ends is indexed while it plays.
void VideoPlayer::prepareNextEntry()
{
    if (const std::optional<QString> next = nextEntryPath())
        preparer_.prepare(*next);
}

std::optional<QString> VideoPlayer::nextEntryPath() const
{
    const std::vector<int> entries = navigator_.fileStepEntries(entryIndex_, false);
    if (entries.empty())
        return std::nullopt;
    return entryPath(entries.front());
}

ArchivePreparer::Status VideoPlayer::nextEntryPreparation() const
{
    const std::optional<QString> next = nextEntryPath();
    return next ? preparer_.status(*next) : ArchivePreparer::Status::None;
}

void VideoPlayer::resume()
{
    if (state_ == Closed)
        return;
    state_ = Playing;
    listener_.refreshPlaybackDisplay();
    playFrom(currentFrame_);
}

void VideoPlayer::pause()
{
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
    if (state_ == Playing || state_ == Paused)
        stop();
    moveTo(frame);
}

void VideoPlayer::showFrame(int frame)
{
    if (state_ == Closed)
        return;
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
    try {
        requestFrame();
        onTick();
    } catch (const DataMissingException&) {
    }
}

void VideoPlayer::close()
{
    preparer_.discard();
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
    const std::optional<QString> path = entryPath(index);
    if (!path)
        return false;
    // A prepared recording opens without a pause: the last picture stays
    // until the first one of the new recording is decoded.
    std::unique_ptr<PreparedRecording> prepared = preparer_.take(*path);
    Picture lastPicture = prepared ? std::move(picture_) : Picture{};
    dataFilePath_ = *path;
    close();
    picture_ = std::move(lastPicture);
    if (!prepared)
        listener_.pictureChanged();
    listener_.refreshPlaybackDisplay();
    frameReceived_ = false;
    msPerFrame_ = RecordingFormat::kSlotPeriodMs;
    tickIntervalMs_ = kTickIntervalMs;
    folder_ = folderOf(*path).listPath;
    if (!prepared)
        showLoadingProgress(10);
    listener_.recordingDisplaysChanged();
    entryIndex_ = index;

    try {
        if (prepared) {
            loader_->adoptRecording(*prepared->archive);
            for (const QString& warning : prepared->warnings)
                listener_.showWarning(warning);
        } else {
            LoadingScope loading(*this);
            loader_->openRecording(*path, *this);
        }
    } catch (const VideoArchiveException&) {
        picture_ = {};
        listener_.pictureChanged();
        return false;
    } catch (const Exception& e) {
        picture_ = {};
        listener_.pictureChanged();
        rethrowAsBase(e);
    }

    info_ = loader_->createVideoInfo();
    info_->buildEventFrames();
    if (!prepared)
        listener_.pictureChanged();
    listener_.recordingDisplaysChanged();
    try {
        requestFrame();
    } catch (const DataMissingException&) {
        return true;
    }
    try {
        sound_->open(loader_->archive().soundFilePath());
    } catch (...) {
        // The recording plays without sound, on the wall clock.
    }
    state_ = Stopped;
    listener_.refreshPlaybackDisplay();
    return true;
}

bool VideoPlayer::openFirstReadable(int start, bool previous)
{
    for (const int i : navigator_.entriesFrom(start, previous))
        if (openEntry(i))
            return true;
    return false;
}

// Tries each entry in turn. When none opens, the recording that was being
// watched is opened again and paused where it was, so a step onto damaged
// files never loses the user's place.
VideoPlayer::Step VideoPlayer::openFirstOf(const std::vector<int>& entries)
{
    const bool watching = info_ != nullptr;
    const int watchedEntry = entryIndex_;
    const int watchedFrame = currentFrame_;
    for (const int i : entries)
        if (openEntry(i))
            return Step::Opened;
    if (watching)
        reopenWhereItWas(watchedEntry, watchedFrame);
    return Step::Unreadable;
}

bool VideoPlayer::reopenWhereItWas(int entry, int frame)
{
    if (!openEntry(entry) || state_ == Closed)
        return false;
    currentFrame_ = clampFrame(frame);
    try {
        requestFrame();
    } catch (const DataMissingException&) {
        return false;
    }
    state_ = Paused;
    listener_.refreshPlaybackDisplay();
    return true;
}

VideoPlayer::Step VideoPlayer::stepFile(bool previous)
{
    if (state_ == Playing)
        pause();
    const std::vector<int> entries = navigator_.fileStepEntries(entryIndex_, previous);
    if (entries.empty())
        return Step::NoTarget;
    return openFirstOf(entries);
}

VideoPlayer::Step VideoPlayer::gotoAdjacentDate(bool previous)
{
    const std::int64_t time = navigator_.entryTime(entryIndex_);
    if (state_ == Playing)
        pause();
    if (time == 0)
        return Step::Stayed;
    const std::vector<int> entries = navigator_.dateStepEntries(entryIndex_, previous);
    if (entries.empty())
        return Step::NoTarget;
    const Step step = openFirstOf(entries);
    if (step == Step::Opened)
        afterStep();
    return step;
}

void VideoPlayer::afterStep()
{
    if (frameReceived_)
        onTick();
    else
        scheduleTick();
}

void VideoPlayer::showLoadingProgress(int percent)
{
    listener_.showLoadingProgress(percent);
}

void VideoPlayer::pumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void VideoPlayer::showWarning(const QString& text)
{
    listener_.showWarning(text);
}

// Qt calls in here: no failure may unwind through its frames.
bool VideoPlayer::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool own = type == LoaderEvent::Tick || type == LoaderEvent::FrameReady || type == SoundEvent::Finished ||
                     type == kContinueEvent;
    if (!own)
        return QObject::event(event);
    try {
        handle(event);
    } catch (...) {
        handleFatalError(std::current_exception());
    }
    return true;
}

void VideoPlayer::handle(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (loading_ && type != kContinueEvent) {
        auto held = std::make_unique<HeldEvent>();
        held->type = type;
        if (type == LoaderEvent::FrameReady) {
            auto& frame = static_cast<FrameReadyEvent&>(*event);
            held->generation = frame.generation;
            held->index = frame.index;
            held->image = std::move(frame.image);
        }
        heldBack_.push_back(std::move(held));
        return;
    }
    if (type == LoaderEvent::Tick) {
        if (frameReceived_)
            onTick();
        else
            scheduleTick(); // the first picture is still being decoded
    } else if (type == LoaderEvent::FrameReady) {
        onFrameReady(static_cast<FrameReadyEvent&>(*event));
    } else if (type == SoundEvent::Finished) {
        onSoundFinished();
    } else if (type == kContinueEvent && std::exchange(continuePending_, false)) {
        listener_.endOfFileReached();
    }
}
