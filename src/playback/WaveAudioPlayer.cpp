// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/WaveAudioPlayer.h"

#include "errors/Exception.h"
#include "loader/MonotonicClock.h"
#include "playback/SoundEvents.h"
#include "recording/RecordingFormat.h"
#include "text/TextTable.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>

WaveAudioPlayer::WaveAudioPlayer(QObject* notifyTarget, std::unique_ptr<IWaveOutDevice> device)
    : notifyTarget_(notifyTarget), device_(std::move(device))
{
}

WaveAudioPlayer::~WaveAudioPlayer()
{
    close();
}

void WaveAudioPlayer::open(const QString& path)
{
    close();
    sound_ = std::make_unique<WaveReader>(path);
    format_ = sound_->format();

    const unsigned bytesPerSecond = unsigned(format_.blockAlign) * format_.samplesPerSecond;
    chunkSize_ = int(bytesPerSecond / 5);
    bufferMemory_.assign(std::size_t(2) * chunkSize_, 0x80);
    byteRateX1000_ = int(bytesPerSecond * 1000);

    // Runs on the device's thread: post, nothing else.
    const auto post = [this](WaveBufferTag tag) { QCoreApplication::postEvent(this, new BufferDoneEvent(tag)); };
    if (!device_->open(format_, post))
        throw WaveAudioException(path);
    deviceOpen_ = true;
    status_ = Idle;
}

void WaveAudioPlayer::close()
{
    if (deviceOpen_) {
        chunkEnd_ = 0;
        ++run_;
        held_ = {};
        returning_ = 0;   // a closed device gives nothing back
        device_->close();
        deviceOpen_ = false;
    }
    status_ = NotOpen;
    byteRateX1000_ = 0;
    chunkEnd_ = 0;
    sound_.reset();
    stretcher_.reset();
    bufferMemory_ = {};
    chunkSize_ = 0;
}

void WaveAudioPlayer::playFrom(int ms)
{
    playStartTick_ = monotonicMs();
    if (status_ == NotOpen) {
        startMs_ = ms;
        throw WaveAudioException(resourceText(TextId::DeviceNotOpen));
    }
    finished_ = false;
    resetFeed();
    const int start = msToByteIndex(ms);
    startMs_ = byteIndexToMs(start);
    stretcher_.reset();
    if (!speed_.keepsSound()) {
        status_ = Idle; // muted: the caller's wall clock runs from startMs
        return;
    }
    if (!speed_.isNormal()) {
        stretcher_ = std::make_unique<SoundStretcher>(int(format_.samplesPerSecond), speed_.factor());
        stretchedPosition_ = StretchedPosition(start, speed_.factor(), dataLength() - 1);
    }

    const int n = feed(start);
    if (n > 0) {
        feed(chunkEnd_);
    } else {
        finished_ = true;
        notifySoundFinished();
    }
}

void WaveAudioPlayer::stop()
{
    requireOpen();
    resetFeed();
    status_ = Idle;
}

void WaveAudioPlayer::pause()
{
    requireOpen();
    resetFeed();
    status_ = Paused;
}

void WaveAudioPlayer::resume()
{
    requireOpen();
    if (finished_)
        notifySoundFinished();
    else if (speed_.keepsSound() && device_->restart())
        status_ = Playing;
}

int WaveAudioPlayer::positionMs() const
{
    if (!deviceOpen_)
        return 0;
    const std::optional<std::uint64_t> played = device_->bytesPlayed();
    if (!played)
        return 0;
    if (stretcher_)
        return byteIndexToMs(stretchedPosition_.sourceSample(*played));
    return byteIndexToMs(std::int64_t(std::min<std::uint64_t>(*played, INT32_MAX))) + startMs_;
}

void WaveAudioPlayer::setVolume(int volume)
{
    volume_ = std::clamp(volume, 0, kUnityVolume);
}

bool WaveAudioPlayer::event(QEvent* event)
{
    if (event->type() == SoundEvent::BufferDone) {
        onBufferDone(static_cast<BufferDoneEvent*>(event)->tag);
        return true;
    }
    return QObject::event(event);
}

int WaveAudioPlayer::clampIndex(std::int64_t index) const
{
    if (dataLength() == 0 || index < 0)
        return 0;
    return int(std::min<std::int64_t>(index, dataLength() - 1));
}

// The sound is one byte a sample at the recorder's rate (WaveReader accepts
// nothing else), so bytes count as samples.
int WaveAudioPlayer::msToByteIndex(int ms) const
{
    return clampIndex(RecordingFormat::soundSampleAtMs(ms));
}

int WaveAudioPlayer::byteIndexToMs(std::int64_t index) const
{
    return int(RecordingFormat::soundMsAtSample(clampIndex(index)));
}

void WaveAudioPlayer::requireOpen() const
{
    if (status_ == NotOpen)
        throw WaveAudioException(resourceText(TextId::DeviceNotOpen));
}

// Ends the current run: the device silences and hands back what it holds,
// and those buffers come back as notices of a run that is over.
void WaveAudioPlayer::resetFeed()
{
    chunkEnd_ = 0;
    returning_ += heldCount();
    held_ = {};
    ++run_;
    device_->reset();
}

// Hands the chunk starting at `index` to the device and returns its length.
// The first chunk of a run ends on a multiple of chunkSize_; the last ends
// at dataLength - 1, so the final byte of the sound is never played.
int WaveAudioPlayer::writeChunk(int index)
{
    index = clampIndex(index);
    if (chunkSize_ == 0)
        return 0;
    const int end = std::min(chunkSize_ * ((index + chunkSize_) / chunkSize_), dataLength() - 1);
    chunkEnd_ = end;
    const int n = std::min(end - index, chunkSize_);
    if (n <= 0)
        return n;

    // A buffer the device still reads is never touched; the chunk is then
    // skipped like a refused write.
    const int buffer = nextBuffer_;
    if (held_[buffer])
        return n;
    sound_->read(index, std::size_t(n), bufferMemory_.data() + std::size_t(buffer) * chunkSize_);
    handOver(buffer, n);
    return n;
}

// Reads the track on from `index` into the stretcher until a buffer's worth
// of stretched sound is ready or the track has been read (to dataLength - 1,
// as unstretched), then hands over up to a buffer of it.
int WaveAudioPlayer::writeStretchedChunk(int index)
{
    const int end = dataLength() - 1;
    index = std::max(index, 0);
    while (stretcher_->ready() < chunkSize_ && index < end) {
        const int n = std::min(chunkSize_, end - index);
        readBuffer_.resize(std::size_t(n));
        sound_->read(index, std::size_t(n), readBuffer_.data());
        stretcher_->put(readBuffer_);
        index += n;
        if (index >= end)
            stretcher_->finish();
    }
    chunkEnd_ = index;

    const int buffer = nextBuffer_;
    if (held_[buffer])
        return chunkSize_; // skipped like a refused write
    std::uint8_t* out = bufferMemory_.data() + std::size_t(buffer) * chunkSize_;
    const int n = stretcher_->take(std::span<std::uint8_t>(out, std::size_t(chunkSize_)));
    if (n > 0)
        handOver(buffer, n);
    return n;
}

void WaveAudioPlayer::handOver(int buffer, int n)
{
    std::uint8_t* out = bufferMemory_.data() + std::size_t(buffer) * chunkSize_;
    for (int k = 0; k < n; ++k)
        out[k] = std::uint8_t(128 + (int(out[k]) - 128) * volume_ / kUnityVolume);

    if (!device_->write({run_, buffer}, std::span<const std::uint8_t>(out, std::size_t(n))))
        return;
    held_[buffer] = true;
    nextBuffer_ = 1 - buffer;
    status_ = Playing;
}

void WaveAudioPlayer::onBufferDone(WaveBufferTag tag)
{
    if (tag.run != run_) {
        // Given back by a reset. Once all are back after a stop or pause (no
        // new run being fed), the device is idle.
        if (returning_ > 0 && --returning_ == 0 && chunkEnd_ == 0 && deviceOpen_) {
            finished_ = false;
            notifySoundFinished();
        }
        return;
    }
    held_[tag.buffer & 1] = false;
    if (chunkEnd_ == 0)
        return;
    const int n = feed(chunkEnd_);
    if (n <= 0 && heldCount() == 0) {
        finished_ = true;
        notifySoundFinished();
    }
}

void WaveAudioPlayer::notifySoundFinished()
{
    if (status_ != NotOpen)
        status_ = Idle;
    if (notifyTarget_)
        QCoreApplication::postEvent(notifyTarget_, new QEvent(SoundEvent::Finished));
}
