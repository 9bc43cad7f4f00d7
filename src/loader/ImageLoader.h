// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/GammaCorrection.h"
#include "imaging/Image.h"
#include "loader/MonotonicClock.h"
#include "recording/VideoArchive.h"

#include <QEvent>
#include <QImage>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class ILoadingProgress;
class QObject;
class VideoInfo07;

// Events the loader posts to its target, each with a type of its own from
// Qt's registry (the comments keep the message values they stand for).
namespace LoaderEvent {
inline const QEvent::Type Tick = static_cast<QEvent::Type>(QEvent::registerEventType());       // 0x401
inline const QEvent::Type FrameReady = static_cast<QEvent::Type>(QEvent::registerEventType()); // 0x464
}

// A decoded picture on its way to the target. The event owns the picture, so
// a picture whose receiver is gone is freed with the event.
class FrameReadyEvent : public QEvent {
public:
    FrameReadyEvent(std::uint64_t generation, int index, std::unique_ptr<Image> image)
        : QEvent(LoaderEvent::FrameReady), generation(generation), index(index), image(std::move(image)) {}

    const std::uint64_t generation; // the open it belongs to (ImageLoader::generation)
    const int index;
    std::unique_ptr<Image> image;   // null when the slot yielded no picture
    QImage shown;                   // the picture as shown, when the request named a brightness; else null
    double shownGamma = 0.0;        // the brightness `shown` was made with
};

// Owns one VideoArchive and one worker thread. The UI thread opens and closes
// recordings (synchronously, under the archive lock) and asks for pictures
// without ever blocking; the worker decodes the latest request and posts it,
// and doubles as a one-shot timer that posts a tick when it falls due.
class ImageLoader {
public:
    static constexpr int kLockTimeoutMs = 3000;

    // `target` receives FrameReadyEvent and Tick events; with a null target
    // nothing is posted.
    explicit ImageLoader(QObject* target);
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;
    virtual ~ImageLoader();

    // Waits up to 3000 ms for the archive, then opens the file in it. Raises
    // ImageException (5511) when the archive stays busy; a
    // VideoArchiveException from the open passes through unchanged.
    void openRecording(const QString& path, ILoadingProgress& progress);

    // As openRecording, with a recording indexed already: `prepared` is
    // taken over (and left closed), nothing is read.
    void adoptRecording(VideoArchive& prepared);

    // Waits up to 3000 ms for the archive and closes it; false (the archive
    // stays open) when it stays busy.
    bool closeRecording();

    // Non-blocking. True when the request was handed over. False when the
    // archive is busy: while a decode runs, the latest refused request is
    // kept and served right after it, so a seek is never lost. With
    // `shownBrightness`, the picture also comes as shown with it, made in the
    // decoder's own pass (FrameReadyEvent::shown).
    bool requestPicture(int index, const GammaCorrection* shownBrightness = nullptr);

    // The picture being decoded, if any, is thrown away instead of posted.
    void discardPending();

    // One-shot timer on monotonicMs(): a Tick is posted once `dueMs` passes.
    void armTick(std::uint64_t dueMs);
    void disarmTick();

    // A new VideoInfo07 over the archive, owned by the caller.
    std::unique_ptr<VideoInfo07> createVideoInfo() const;

    // Read-only view for the owner on the UI thread, after an open returned.
    const VideoArchive& archive() const { return archive_; }

    // Changes at every open and close; a FrameReadyEvent of another
    // generation belongs to a recording that is no longer open.
    std::uint64_t generation() const { return generation_.load(); }

private:
    void run();
    void work();
    bool lockArchive(int timeoutMs);
    void unlockArchive();
    void serveRequest(std::unique_lock<std::mutex>& state);
    void post(QEvent* event);

    QObject* const target_;

    // Guarded by archiveLock_ (taken by the UI thread for open and close, by
    // the worker for one decode). Only the UI thread changes it, under the
    // lock; so the UI thread may also read it without the lock (archive(),
    // createVideoInfo()), since the worker only ever reads it too.
    VideoArchive archive_;
    std::timed_mutex archiveLock_;
    std::atomic<std::thread::id> archiveOwner_{}; // lets a nested request fail instead of deadlocking

    std::atomic<std::uint64_t> generation_{0};

    // Guarded by stateMutex_; the worker sleeps on wake_ between jobs.
    std::mutex stateMutex_;
    std::condition_variable wake_;
    bool requestPending_ = false;
    int requestedIndex_ = 0;
    std::uint64_t requestGeneration_ = 0;
    std::optional<GammaCorrection> requestedBrightness_;
    bool tickArmed_ = false;
    std::uint64_t tickDue_ = 0;
    bool decoding_ = false;
    bool discardResult_ = false;
    bool quit_ = false;

    std::thread thread_; // last: starts after everything above is built
};
