// SPDX-License-Identifier: GPL-3.0-or-later
#include "loader/ImageLoader.h"

#include "errors/Exception.h"
#include "imaging/ImageCodecs.h"
#include "recording/ILoadingProgress.h"
#include "support/GridRecording.h"
#include "recording/VideoInfo.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <malloc.h>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Collects what the loader posts.
class Receiver : public QObject {
public:
    // What one FrameReady carried: its generation, the requested slot, whether a picture came with
    // it, and its width (0 when there is none).
    struct Frame {
        std::uint64_t generation;
        int index;
        bool hasImage;
        int width;
    };
    std::vector<Frame> frames;
    int ticks = 0;

    // The loader's two event types are recorded and accepted here. Every other event goes to
    // QObject, so Qt's own events still work.
    bool event(QEvent* e) override
    {
        if (e->type() == LoaderEvent::FrameReady) {
            // The static_cast is sound only because the event type was checked just above.
            auto* f = static_cast<FrameReadyEvent*>(e);
            frames.push_back({f->generation, f->index, f->image != nullptr, f->image ? f->image->width() : 0});
            return true;
        }
        if (e->type() == LoaderEvent::Tick) {
            ++ticks;
            return true;
        }
        return QObject::event(e);
    }
};

// The condition never holds, so this always pumps events for the full `ms`, which gives late posts
// time to arrive.
void settle(int ms = 100)
{
    processUntil([] { return false; }, ms);
}

// A recording whose frame i is a picture i + 8 pixels wide, so a delivered
// picture tells which slot it came from.
QString writeRecording(const TempDir& dir, int frames)
{
    // Slot i is 8 + i pixels wide; for example, slot 3 is 11 pixels, as the first test checks.
    // Marking slot 2 gives the recording one event frame.
    fixture::GridRecording recording;
    recording.pictures = frames;
    recording.jpeg = [](int i) { return encodeJpeg(*Image::create(8 + i, 8), 80); };
    recording.marked = {2};
    const QString path = dir.file("0001_001.DAT");
    recording.save(path);
    return path;
}

// Holds the archive inside an open on another thread until released, the
// way a long open on the UI thread keeps the worker waiting.
class BlockingProgress : public ILoadingProgress {
public:
    void showLoadingProgress(int) override {}
    void showWarning(const QString&) override {}
    // Records that the open has reached its event pump and wakes the test thread. It then blocks
    // that thread until release, keeping the loader inside openRecording the whole time.
    void pumpEvents() override
    {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    // Blocks the test thread until the opening thread is inside pumpEvents, so the requests made
    // next are sure to find the archive busy.
    void waitUntilInside()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    // released_ is set under the lock before notifying, so a pumpEvents that has not yet started
    // waiting still sees it and does not block.
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Both flags only ever go from false to true, so after release every later pumpEvents returns
    // at once.
    bool entered_ = false;
    bool released_ = false;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    TempDir dir;
    // Each test's loader is a local, so it is destroyed before this receiver it posts to.
    Receiver receiver;
    SilentLoadingProgress silent;
};

} // namespace

TEST_F(ImageLoaderTest, DeliversTheRequestedPictureOfTheOpenRecording)
{
    ImageLoader loader(&receiver);
    loader.openRecording(writeRecording(dir, 5), silent);
    ASSERT_EQ(loader.archive().slotCount(), 5);

    EXPECT_TRUE(loader.requestPicture(3));
    ASSERT_TRUE(processUntil([&] { return !receiver.frames.empty(); }));
    EXPECT_EQ(receiver.frames[0].index, 3);
    EXPECT_TRUE(receiver.frames[0].hasImage);
    // Slot 3 is 8 + 3 = 11 pixels wide, so the width shows that the requested slot was the one
    // decoded.
    EXPECT_EQ(receiver.frames[0].width, 11);
    // The delivered frame carries the generation started by the open.
    EXPECT_EQ(receiver.frames[0].generation, loader.generation());

    const auto info = loader.createVideoInfo();
    // Once the event frames are built, the marked slot 2 is found as the next event after frame 0.
    info->buildEventFrames();
    EXPECT_EQ(info->frameCount(), 5);
    EXPECT_EQ(info->nextEventFrame(0), 2);
}

TEST_F(ImageLoaderTest, SlotWithoutPictureStillAnswers)
{
    ImageLoader loader(&receiver);
    loader.openRecording(writeRecording(dir, 2), silent);
    loader.requestPicture(7); // beyond the frame count
    ASSERT_TRUE(processUntil([&] { return !receiver.frames.empty(); }));
    // Slot 7 of a 2-slot recording still gets an answer, only without a picture, so a caller
    // waiting on it is not left hanging.
    EXPECT_EQ(receiver.frames[0].index, 7);
    EXPECT_FALSE(receiver.frames[0].hasImage);
}

TEST_F(ImageLoaderTest, RefusedRequestsAreServedAfterTheBusySpellLatestOnly)
{
    ImageLoader loader(&receiver);
    const QString path = writeRecording(dir, 6);
    loader.openRecording(path, silent);

    // A second open holds the archive, as a long open does.
    BlockingProgress blocking;
    // The second open runs on another thread and stops inside its event pump, holding the archive
    // until it is released.
    auto opening = std::async(std::launch::async, [&] { loader.openRecording(path, blocking); });
    blocking.waitUntilInside();

    // Both requests are refused while the archive is held. The rest of the test shows they are
    // remembered, not lost.
    EXPECT_FALSE(loader.requestPicture(1));
    EXPECT_FALSE(loader.requestPicture(4));
    settle();
    EXPECT_TRUE(receiver.frames.empty()) << "nothing is decoded while the archive is busy";

    blocking.release();
    // get waits until the second open has returned and rethrows anything it threw, before any
    // delivered frame is checked.
    opening.get();
    ASSERT_TRUE(processUntil([&] { return !receiver.frames.empty(); }));
    // The extra pumping would let a second, unwanted delivery (slot 1 or a repeat of slot 4) show
    // up in the count.
    settle();
    ASSERT_EQ(receiver.frames.size(), 1u) << "only the latest request is served, once";
    EXPECT_EQ(receiver.frames[0].index, 4);
    EXPECT_TRUE(receiver.frames[0].hasImage);
}

TEST_F(ImageLoaderTest, RequestOfARecordingClosedMeanwhileIsNeverServed)
{
    ImageLoader loader(&receiver);
    const QString path = writeRecording(dir, 6);

    // The request waits behind an open; a close comes before the worker
    // gets to it.
    BlockingProgress blocking;
    auto opening = std::async(std::launch::async, [&] { loader.openRecording(path, blocking); });
    blocking.waitUntilInside();
    // The request is refused while the open holds the archive, so it waits under the generation
    // noted on the next line.
    EXPECT_FALSE(loader.requestPicture(3));
    const std::uint64_t requestedIn = loader.generation();
    // Releases the held open 50 ms later from another thread, so closeRecording below is called
    // while that open still holds the archive.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        blocking.release();
    });
    // closeRecording starts a new generation, so the waiting request now belongs to a recording
    // that is no longer open.
    EXPECT_TRUE(loader.closeRecording());
    releaser.join();
    opening.get();

    settle(200);
    EXPECT_NE(loader.generation(), requestedIn);
    EXPECT_TRUE(receiver.frames.empty()) << "a picture of a closed recording was posted";
    // A slot count of 0 shows that the close took effect after the second open had finished, not
    // before it.
    EXPECT_EQ(loader.archive().slotCount(), 0);
}

TEST_F(ImageLoaderTest, EachOpenAndCloseStartsANewGeneration)
{
    ImageLoader loader(&receiver);
    const QString path = writeRecording(dir, 3);
    // The generations before the open, after the open and after the close all differ, and the
    // frame decoded in between carries the one from the open.
    const std::uint64_t before = loader.generation();
    loader.openRecording(path, silent);
    const std::uint64_t opened = loader.generation();
    loader.requestPicture(0);
    ASSERT_TRUE(processUntil([&] { return !receiver.frames.empty(); }));
    EXPECT_EQ(receiver.frames[0].generation, opened);
    ASSERT_TRUE(loader.closeRecording());
    EXPECT_NE(opened, before);
    EXPECT_NE(loader.generation(), opened);
}

TEST_F(ImageLoaderTest, OwnerAskingAgainDuringAnOpenIsRefusedNotDeadlocked)
{
    ImageLoader loader(&receiver);
    const QString path = writeRecording(dir, 3);

    // Called from inside openRecording. On the first call it asks the same loader for a picture
    // and for another open, as an owner answering a notice would. std::exchange clears `loader`,
    // so only that first pump does anything.
    struct Reentrant : SilentLoadingProgress {
        ImageLoader* loader = nullptr;
        // Starts as true, so a false result afterwards proves the request was made and refused.
        bool requested = true;
        bool nestedOpenRefused = false;
        void pumpEvents() override
        {
            if (!loader)
                return;
            ImageLoader* l = std::exchange(loader, nullptr);
            requested = l->requestPicture(0);
            SilentLoadingProgress silent;
            try {
                l->openRecording(QStringLiteral("/nonexistent"), silent);
            } catch (const ImageException&) {
                nestedOpenRefused = true;
            }
        }
    } reentrant;
    reentrant.loader = &loader;
    // Everything runs on one thread here. A loader that waited for a lock it already holds would
    // never return from this call.
    loader.openRecording(path, reentrant);

    EXPECT_FALSE(reentrant.requested);
    EXPECT_TRUE(reentrant.nestedOpenRefused);
    // The refused nested calls leave the outer open intact, with all three slots.
    EXPECT_EQ(loader.archive().slotCount(), 3);
}

TEST_F(ImageLoaderTest, OpenFailurePassesTheArchiveExceptionThrough)
{
    ImageLoader loader(&receiver);
    EXPECT_THROW(loader.openRecording(dir.file("missing.DAT"), silent), VideoArchiveException);
    // The archive lock was released: a later open works.
    loader.openRecording(writeRecording(dir, 2), silent);
    EXPECT_EQ(loader.archive().slotCount(), 2);
}

TEST_F(ImageLoaderTest, TickFiresOnceWhenDueAndNotWhenDisarmed)
{
    ImageLoader loader(&receiver);
    // armTick takes an absolute deadline on the monotonicMs clock, here 30 ms ahead.
    const std::uint64_t armedAt = monotonicMs();
    loader.armTick(armedAt + 30);
    ASSERT_TRUE(processUntil([&] { return receiver.ticks > 0; }));
    EXPECT_GE(monotonicMs(), armedAt + 30);
    settle(100);
    // The extra 100 ms of pumping would expose a repeating tick; each arming fires once.
    EXPECT_EQ(receiver.ticks, 1);

    loader.armTick(monotonicMs() + 40);
    // Disarming before the 40 ms deadline comes means there is no tick, and 150 ms of pumping
    // gives a stray one ample time to show.
    loader.disarmTick();
    settle(150);
    EXPECT_EQ(receiver.ticks, 1);
}

TEST_F(ImageLoaderTest, DiscardWithNoDecodeRunningDoesNotEatTheNextPicture)
{
    ImageLoader loader(&receiver);
    loader.openRecording(writeRecording(dir, 3), silent);
    // A discard with nothing decoding must leave no mark that later drops the next delivered
    // frame.
    loader.discardPending();
    loader.requestPicture(1);
    ASSERT_TRUE(processUntil([&] { return !receiver.frames.empty(); }));
    EXPECT_EQ(receiver.frames[0].index, 1);
}

// A picture posted to a receiver that goes before it is delivered goes with
// its event: the memory it took is given back. (Under AddressSanitizer its
// leak checker watches this instead; the allocator's figures are its own.)
TEST_F(ImageLoaderTest, PicturesPostedToAGoneReceiverAreFreedWithTheirEvents)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker covers it";
#endif
    // One decoded picture at 4 bytes a pixel: 1600 × 1200 × 4 = 7,680,000 bytes.
    constexpr std::size_t kPictureBytes = std::size_t{1600} * 1200 * 4;
    fixture::GridRecording recording;
    recording.pictures = 1;
    recording.jpeg = [](int) { return encodeJpeg(*Image::create(1600, 1200), 50); };
    recording.save(dir.file("large.DAT"));
    // Heap bytes in use, counting both ordinary allocated blocks and mmap-ed ones.
    const auto inUse = [] {
        const struct mallinfo2 m = ::mallinfo2();
        return m.uordblks + m.hblkhd;
    };

    auto target = std::make_unique<Receiver>();
    const std::size_t before = inUse();
    {
        ImageLoader loader(target.get());
        loader.openRecording(dir.file("large.DAT"), silent);
        loader.requestPicture(0);
        QDeadlineTimer deadline(5000);
        // Polls without pumping events, so the posted FrameReady stays undelivered. The loop ends
        // once the picture's memory shows as in use, or after 5 seconds.
        while (inUse() < before + kPictureBytes && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // decoded and posted, not delivered
        ASSERT_GE(inUse(), before + kPictureBytes);
    }
    target.reset(); // Qt drops the pending event, and the event owns its picture
    // Staying below a quarter of a picture above the start allows for allocator noise while still
    // proving the picture's 7,680,000 bytes were given back.
    EXPECT_LT(inUse(), before + kPictureBytes / 4);
}
