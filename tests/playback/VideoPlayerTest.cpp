// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/VideoPlayer.h"

#include "imaging/ImageCodecs.h"
#include "loader/MonotonicClock.h"
#include "errors/Exception.h"
#include "errors/FatalError.h"
#include "playback/FakeWaveOutDevice.h"
#include "playback/ListenerSpy.h"
#include "playback/ReviewSteps.h"
#include "playback/SoundEvents.h"
#include "recording/VideoInfo.h"
#include "resources/ResourceIds.h"
#include "support/EventLoop.h"
#include "support/GridRecording.h"
#include "text/TextTable.h"
#include "support/RecordingFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

struct RecordingPlan {
    int frames = 10;
    bool sound = true;
    RecordingFormat::LocalDateTime start{2026, 11, 20, 8, 0, 0};
};

// Pictures of distinct widths (frame i is 16 + i pixels wide), frame 3
// marked, and the sound the pictures play for.
void writeRecording(const QString& path, const RecordingPlan& plan)
{
    fixture::GridRecording recording;
    recording.pictures = plan.frames;
    recording.header = {plan.start, 0, 7};
    recording.firstCounter = 10'000;
    recording.jpeg = [](int i) { return encodeJpeg(*Image::create(16 + i, 12), 70); };
    // Frame 3 is the only marked frame, so ReviewSteps::adjacentEvent searching back from frame 6
    // finds 3 in the frame-step test below.
    recording.marked = {3};
    recording.sound = plan.sound;
    recording.save(path);
}

class VideoPlayerTest : public ::testing::Test {
protected:
    // A core application must exist before any player, event or event loop is used; gtest runs
    // this once before the suite's first test.
    static void SetUpTestSuite() { ensureCoreApplication(); }

    // The fake device is reached through its raw pointer after the player takes ownership of it,
    // and host.player links the spy back to the player it listens to.
    VideoPlayerTest()
    {
        auto device = std::make_unique<FakeWaveOutDevice>();
        sound = device.get();
        player = std::make_unique<VideoPlayer>(host, std::move(device));
        host.player = player.get();
    }

    // Writes a recording of the given plan into the test's temporary folder and returns its full
    // path for setSingleFile or loadCatalogue.
    QString recording(const QString& name, const RecordingPlan& plan = {})
    {
        const QString path = dir.file(name);
        writeRecording(path, plan);
        return path;
    }

    // Opens a single file and waits for its first picture.
    void openSingle(const RecordingPlan& plan = {})
    {
        // setSingleFile yields the entry index that openEntry opens, but the first picture arrives
        // later through the event loop, so the helper waits for it.
        ASSERT_TRUE(player->openEntry(player->setSingleFile(recording("clip.avi", plan))));
        ASSERT_TRUE(processUntil([&] { return player->currentImage() != nullptr; }));
    }

    // sendEvent delivers the tick synchronously, so the player has moved its frame by the time
    // tick returns and the test can read currentFrame at once.
    void tick()
    {
        QEvent tickEvent(LoaderEvent::Tick);
        QCoreApplication::sendEvent(player.get(), &tickEvent);
    }

    // The device reports this much sound as heard.
    void hear(int ms) { sound->played = static_cast<std::uint64_t>(ms) * 13183 / 1000; }

    TempDir dir;
    ListenerSpy host;
    FakeWaveOutDevice* sound = nullptr;
    // Declared last so it is destroyed first, before the spy and temporary folder it uses; sound
    // points into the device this player owns and is valid only while player lives.
    std::unique_ptr<VideoPlayer> player;
};

} // namespace

// Opening leaves the player Stopped on frame 0 (16 pixels wide); the spy sees loading switched on,
// then off, once, and a single file adds no catalogue entries.
TEST_F(VideoPlayerTest, OpensStoppedWithTheFirstPictureAndTheMenusBack)
{
    openSingle();
    EXPECT_EQ(player->state(), VideoPlayer::Stopped);
    EXPECT_EQ(player->info()->frameCount(), 10);
    EXPECT_EQ(player->currentImage()->width(), 16);
    EXPECT_EQ(host.loadingCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(player->entryCount(), 0);
    EXPECT_TRUE(sound->isOpen);
}

// Nothing is open, so neither call changes the state or refreshes the displays.
TEST_F(VideoPlayerTest, PlayAndResumeDoNothingWhileClosed)
{
    player->playFrom(3);
    player->resume();
    EXPECT_EQ(player->state(), VideoPlayer::Closed);
    EXPECT_EQ(host.refreshes, 0);
}

// 84 frames with sound: the bytes the device reports heard, not elapsed time, choose the frame, so
// one second heard lands on 28 + 1 and two seconds on 56 + 1, which is 57.
TEST_F(VideoPlayerTest, TheSoundPositionIsTheClock)
{
    openSingle({28 * 3, true});
    player->playFrom(0);
    EXPECT_EQ(player->state(), VideoPlayer::Playing);
    hear(1000);
    tick();
    EXPECT_EQ(player->currentFrame(), 28 + 1) << "one ahead of the clock: the next picture is requested early";
    hear(2000);
    tick();
    EXPECT_EQ(player->currentFrame(), 57);
}

// With the sound open failing, playback runs on the wall clock; the 3000 ms wait is ample for 8
// frames, and the end must both stop and clamp to frame 7.
TEST_F(VideoPlayerTest, WithoutSoundTheWallClockPacesAndTheEndStops)
{
    sound->openSucceeds = false;
    openSingle({8, true});
    player->playFrom(0);
    ASSERT_TRUE(processUntil([&] { return player->state() == VideoPlayer::Stopped; }, 3000));
    EXPECT_EQ(player->currentFrame(), 7) << "clamped to the last frame before the displays refresh";
    EXPECT_TRUE(host.adjacentFiles.empty()) << "a single file does not continue";
}

// On 10 frames, seek(100) clamps to 9 and seek(-4) to 0, each stopping playback; the final wait
// checks that frame 0's picture, 16 wide, is what gets shown.
TEST_F(VideoPlayerTest, SeekClampsStopsAndIgnoresTheCurrentFrame)
{
    openSingle();
    player->playFrom(0);
    player->seek(100);
    EXPECT_EQ(player->state(), VideoPlayer::Stopped);
    EXPECT_EQ(player->currentFrame(), 9);
    player->seek(-4);
    EXPECT_EQ(player->currentFrame(), 0);
    const int refreshes = host.refreshes;
    player->seek(0);
    EXPECT_EQ(host.refreshes, refreshes) << "a seek to the current frame does nothing";
    ASSERT_TRUE(processUntil([&] { return player->currentImage()->width() == 16; }));
}

// Two 5-frame files a minute apart; loadCatalogue returns the index of the named file, which
// openEntry then opens.
TEST_F(VideoPlayerTest, AtTheEndOfACatalogueEntryTheNextFileFollowsOnlyWhilePlaying)
{
    recording("0001_001.DAT", {5, true, {2026, 11, 20, 8, 0, 0}});
    recording("0001_002.DAT", {5, true, {2026, 11, 20, 8, 1, 0}});
    const int start = player->loadCatalogue(dir.file("0001_001.DAT"));
    ASSERT_EQ(player->entryCount(), 2);
    ASSERT_TRUE(player->openEntry(start));
    ASSERT_TRUE(processUntil([&] { return player->currentImage() != nullptr; }));
    player->playFrom(4);
    tick(); // at the last frame, sound still playing: wait for it
    EXPECT_EQ(player->state(), VideoPlayer::Playing);
    EXPECT_TRUE(host.adjacentFiles.empty());

    // Paused after the end was reached: the sound's end does not continue.
    player->pause();
    // Sends the sound-finished event directly, as the device would at the end of the track; the
    // player is paused, so it must not step on to the next file.
    QEvent finished(SoundEvent::Finished);
    QCoreApplication::sendEvent(player.get(), &finished);
    EXPECT_TRUE(host.adjacentFiles.empty());

    // Playing to the end without sound continues with the next file.
    sound->openSucceeds = false;
    // Reopening entry 0 with the sound open failing puts playback on the wall clock, so the end of
    // frame 4 is reached without any sound event and the player steps on by itself.
    ASSERT_TRUE(player->openEntry(0));
    ASSERT_TRUE(processUntil([&] { return player->currentImage() != nullptr; }));
    player->playFrom(4);
    ASSERT_TRUE(processUntil([&] { return !host.adjacentFiles.empty(); }, 3000));
    EXPECT_EQ(host.adjacentFiles, std::vector<bool>{false});
    EXPECT_EQ(player->state(), VideoPlayer::Stopped);
}

TEST_F(VideoPlayerTest, AtAnySpeedTheEndOfACatalogueEntryContinuesWithTheNext)
{
    recording("0001_001.DAT", {28, true, {2026, 11, 20, 8, 0, 0}});
    recording("0001_002.DAT", {28, true, {2026, 11, 20, 8, 1, 0}});
    const int start = player->loadCatalogue(dir.file("0001_001.DAT"));
    for (const int index : {4, 5}) { // 2x heard to its end, 4x muted
        SCOPED_TRACE(index);
        host.adjacentFiles.clear();
        ASSERT_TRUE(player->openEntry(start));
        ASSERT_TRUE(processUntil([&] { return player->currentImage() != nullptr; }));
        player->setSpeed(PlaybackSpeed::atIndex(index));
        player->playFrom(20);
        hear(1000); // past the end
        // completeNext returns one held buffer each time the predicate runs, so a sound-paced end
        // is reached with no real device behind it.
        ASSERT_TRUE(processUntil([&] {
            sound->completeNext(); // the device plays on
            return !host.adjacentFiles.empty();
        }, 5000));
        EXPECT_EQ(host.adjacentFiles, std::vector<bool>{false});
        EXPECT_EQ(player->speed(), PlaybackSpeed::atIndex(index)) << "kept for the file that follows";
    }
}

// Deleting the folder after the open makes the next seek fail to read; the player closes, and
// although seek is called twice, the missing-folder notice comes once.
TEST_F(VideoPlayerTest, RemovedCardClosesEverythingAndTellsOnce)
{
    QDir(dir.path()).mkdir("card");
    const QString path = dir.file("card/0001_001.DAT");
    writeRecording(path, {});
    ASSERT_TRUE(player->openEntry(player->loadCatalogue(path)));
    ASSERT_TRUE(QDir(dir.file("card")).removeRecursively());
    player->seek(5);
    player->seek(2);
    EXPECT_EQ(player->state(), VideoPlayer::Closed);
    EXPECT_EQ(host.folderMissings, 0) << "told from an event of its own, not inside the seek";
    // Flushes the posted notice so the spy's count can be read.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(host.folderMissings, 1);
}

TEST_F(VideoPlayerTest, PreviousDateOpensEachEntryOnceAndRaisesOnlyWhenNothingOpens)
{
    // Dates: 18th (two files), 19th (unreadable first, then readable), 20th (current).
    recording("0001_001.DAT", {4, false, {2026, 11, 18, 9, 0, 0}});
    recording("0001_002.DAT", {4, false, {2026, 11, 18, 9, 1, 0}});
    // Eight bytes with nothing after them: the catalogue dates this file, but opening it fails, so
    // a step to its date must move on to 0001_004.
    fixture::writeFile(dir.file("0001_003.DAT"), {0x00, 0x00, 0x26, 0x11, 0x19, 0x08, 0x00, 0x00});
    recording("0001_004.DAT", {4, false, {2026, 11, 19, 9, 1, 0}});
    recording("0001_005.DAT", {4, false, {2026, 11, 20, 9, 0, 0}});
    ASSERT_TRUE(player->openEntry(player->loadCatalogue(dir.file("0001_005.DAT"))));
    // 0001_005 is entry 4, the entry the date steps start from.
    ASSERT_EQ(player->entryIndex(), 4);

    EXPECT_EQ(player->gotoAdjacentDate(true), VideoPlayer::Step::Opened);
    EXPECT_EQ(player->entryIndex(), 3) << "the 19th's unreadable first file is skipped for its other file";

    // From the 19th the step goes to entry 0, the first file of the 18th, not to 0001_002, which
    // sits just before it.
    EXPECT_EQ(player->gotoAdjacentDate(true), VideoPlayer::Step::Opened);
    EXPECT_EQ(player->entryIndex(), 0) << "the first file of the 18th";

    // No earlier date: NoTarget, and the open entry and its frame stay as they were.
    EXPECT_EQ(player->gotoAdjacentDate(true), VideoPlayer::Step::NoTarget);
    EXPECT_EQ(player->entryIndex(), 0);
    EXPECT_NE(player->state(), VideoPlayer::Closed) << "the open recording stays";
}

// Two files on the 20th and one on the 21st: stepping to the next date from entry 0 passes over
// entry 1 and opens entry 2.
TEST_F(VideoPlayerTest, NextDateSkipsTheSameDateAndWarnsAtTheEnd)
{
    recording("0001_001.DAT", {4, false, {2026, 11, 20, 9, 0, 0}});
    recording("0001_002.DAT", {4, false, {2026, 11, 20, 9, 1, 0}});
    recording("0001_003.DAT", {4, false, {2026, 11, 21, 9, 0, 0}});
    ASSERT_TRUE(player->openEntry(player->loadCatalogue(dir.file("0001_001.DAT"))));
    EXPECT_EQ(player->gotoAdjacentDate(false), VideoPlayer::Step::Opened);
    EXPECT_EQ(player->entryIndex(), 2);
    // Playing before the failed step shows that even a step with no target pauses playback.
    player->playFrom(0);
    EXPECT_EQ(player->gotoAdjacentDate(false), VideoPlayer::Step::NoTarget);
    EXPECT_EQ(player->entryIndex(), 2);
    EXPECT_EQ(player->state(), VideoPlayer::Paused);
}

// The review steps: a playing recording pauses, a paused or stopped one
// stays so, and every step, back as well as forward, shows its own picture.
TEST_F(VideoPlayerTest, ShowFrameStepsBothWaysWithoutPlaying)
{
    openSingle();
    player->playFrom(0);
    // showFrame on a playing recording pauses both the pictures and the sound.
    player->showFrame(5);
    EXPECT_EQ(player->state(), VideoPlayer::Paused);
    EXPECT_EQ(player->sound().status(), ISoundPlayer::Paused);
    // Repeating 5, going back three frames, then forward one: each step must show the picture of
    // its own frame, 16 + frame pixels wide.
    for (const int frame : {5, 4, 3, 2, 3}) {
        SCOPED_TRACE(frame);
        player->showFrame(frame);
        ASSERT_TRUE(processUntil([&] { return player->shownFrame() == frame; }));
        EXPECT_EQ(player->currentImage()->width(), 16 + frame) << "the picture of the frame asked for";
        EXPECT_EQ(player->currentFrame(), frame);
        EXPECT_EQ(player->state(), VideoPlayer::Paused);
    }
    tick(); // a tick armed before the pause moves nothing
    EXPECT_EQ(player->currentFrame(), 3);

    player->resume();
    EXPECT_EQ(player->state(), VideoPlayer::Playing);
    // The check allows frames past 3, since playing may already have moved on by the time it is
    // read.
    EXPECT_GE(player->currentFrame(), 3) << "playing on starts from the frame shown";

    player->stop();
    // Stopped, showFrame clamps as seek does, 100 to 9 and -3 to 0, and does not start playback.
    player->showFrame(100);
    EXPECT_EQ(player->state(), VideoPlayer::Stopped);
    EXPECT_EQ(player->currentFrame(), 9);
    player->showFrame(-3);
    EXPECT_EQ(player->currentFrame(), 0);

    // Once closed, showFrame is ignored and the frame reads 0.
    player->close();
    player->showFrame(4);
    EXPECT_EQ(player->state(), VideoPlayer::Closed);
    EXPECT_EQ(player->currentFrame(), 0);
}

// At 2x, one second of stretched sound heard maps to two seconds of track, frame 56, shown as 57
// because the player runs one frame ahead.
TEST_F(VideoPlayerTest, AtStretchedSpeedsTheSoundHeardStaysTheClock)
{
    openSingle({28 * 3, true});
    player->setSpeed(PlaybackSpeed::atIndex(4)); // 2x
    player->playFrom(0);
    hear(1000); // a second of stretched sound: two seconds of the track
    tick();
    EXPECT_EQ(player->currentFrame(), 56 + 1);

    // resets counts device resets: a speed change while playing must reset the device at least
    // once and still leave the player Playing.
    const int resets = sound->resets;
    player->setSpeed(PlaybackSpeed::atIndex(1)); // 0.5x, while playing
    EXPECT_EQ(player->state(), VideoPlayer::Playing);
    EXPECT_GT(sound->resets, resets) << "the sound plays on at the new rate from where it was";
    hear(1000); // half a second of the track on from 2 s
    tick();
    EXPECT_EQ(player->currentFrame(), 69 + 1);
}

// 1120 frames is far more than 300 ms reaches even at 4x; each round stops and rewinds before it
// sets the new speed.
TEST_F(VideoPlayerTest, AtMutedSpeedsTheWallClockRunsAtTheChosenRate)
{
    openSingle({28 * 40, true});
    for (const int index : {0, 5}) { // 0.25x, 4x
        const PlaybackSpeed speed = PlaybackSpeed::atIndex(index);
        SCOPED_TRACE(speed.factor());
        player->stop();
        player->seek(0);
        player->setSpeed(speed);
        const std::size_t writes = sound->writes.size();
        // before and started bracket playFrom, tickFrom and tickTo bracket the tick, so the frame
        // must lie between the slot for the shortest elapsed time (tickFrom - started) and for the
        // longest (tickTo - before), each scaled by the speed.
        const std::uint64_t before = monotonicMs();
        player->playFrom(0);
        const std::uint64_t started = monotonicMs();
        // A predicate that never holds makes this run the event loop for the full 300 ms, only to
        // let wall time pass.
        processUntil([] { return false; }, 300);
        const std::uint64_t tickFrom = monotonicMs();
        tick();
        const std::uint64_t tickTo = monotonicMs();
        // One ahead of the clock, as at 1x.
        EXPECT_GE(player->currentFrame(), RecordingFormat::slotAtMs(double(tickFrom - started) * speed.factor()) + 1);
        EXPECT_LE(player->currentFrame(), RecordingFormat::slotAtMs(double(tickTo - before) * speed.factor()) + 1);
        // The device gets no new writes at these speeds.
        EXPECT_EQ(sound->writes.size(), writes) << "muted";
        EXPECT_EQ(player->state(), VideoPlayer::Playing);
    }
}

// 168 frames at 4x play muted to the end; the pictures the spy counts must stay under 112, two
// thirds of the frames, and within 60 per elapsed second plus 2, so skipped slots are never
// decoded.
TEST_F(VideoPlayerTest, AtFourTimesOnlyThePicturesAScreenShowsAreDecoded)
{
    const int frames = 28 * 6;
    openSingle({frames, true});
    player->setSpeed(PlaybackSpeed::atIndex(5));
    const int before = host.pictures;
    const std::uint64_t started = monotonicMs();
    player->playFrom(0);
    ASSERT_TRUE(processUntil([&] { return player->state() == VideoPlayer::Stopped; }, 10'000));
    const double seconds = double(monotonicMs() - started) / 1000.0;
    const int decoded = host.pictures - before;
    EXPECT_EQ(player->currentFrame(), frames - 1) << "played to the end without waiting for a sound";
    EXPECT_LT(decoded, frames * 2 / 3) << "not every slot";
    EXPECT_LE(decoded, 60 * seconds + 2) << "at most a screen's 60 a second";
}

// At 0.5x, 2x and 4x: showFrame pauses, the marked frame 3 is found behind 6, and stepping to 3
// and then to 4 shows frame 4's picture, 20 wide, while the chosen speed is kept.
TEST_F(VideoPlayerTest, FrameStepsAndEventJumpsWorkAtAnySpeedAndKeepIt)
{
    openSingle();
    for (const int index : {1, 4, 5}) {
        const PlaybackSpeed speed = PlaybackSpeed::atIndex(index);
        SCOPED_TRACE(speed.factor());
        player->setSpeed(speed);
        player->playFrom(0);
        player->showFrame(6);
        EXPECT_EQ(player->state(), VideoPlayer::Paused);
        const std::optional<int> event = ReviewSteps::adjacentEvent(*player->info(), 6, true);
        ASSERT_EQ(event, 3);
        player->showFrame(*event);
        player->showFrame(*event + 1);
        ASSERT_TRUE(processUntil([&] { return player->shownFrame() == 4; }));
        EXPECT_EQ(player->currentImage()->width(), 16 + 4);
        player->resume();
        EXPECT_EQ(player->state(), VideoPlayer::Playing);
        EXPECT_EQ(player->speed(), speed);
        // Resuming plays the sound only at speeds that keep it; at 4x it stays off.
        EXPECT_EQ(player->sound().status() == ISoundPlayer::Playing, speed.keepsSound());
        player->stop();
    }
}

namespace {

using Preparation = ArchivePreparer::Status;

// The end of one file of a drive and the next: while a catalogue entry
// plays, the one after it is prepared in the background.
class ContinuationTest : public VideoPlayerTest {
protected:
    // A drive of two files in `folder`: the first (5 frames) open and
    // playing until the preparation of the second has settled.
    void playFirstOfTwo(const QString& folder, const std::function<void(const QString&)>& writeNext)
    {
        QDir(dir.path()).mkdir(folder);
        const QString first = dir.file(folder + "/0001_001.DAT");
        writeRecording(first, {5, true, {2026, 11, 20, 8, 0, 0}});
        writeNext(dir.file(folder + "/0001_002.DAT"));
        ASSERT_TRUE(player->openEntry(player->loadCatalogue(first)));
        ASSERT_TRUE(processUntil([&] { return player->currentImage() != nullptr; }));
        player->playFrom(2);
        // Waits until the background indexing of the second file has left Indexing, whatever its
        // outcome, then clears the spy's records so each test sees only what its own step does.
        ASSERT_TRUE(processUntil([&] { return player->nextEntryPreparation() != Preparation::Indexing; }));
        host.progress.clear();
        host.loadingCalls.clear();
        host.withPicture.clear();
    }

    // A writer for the second file: count frames with sound, dated a minute after the first file.
    static std::function<void(const QString&)> frames(int count)
    {
        return [count](const QString& path) { writeRecording(path, {count, true, {2026, 11, 20, 8, 1, 0}}); };
    }
};

// Temporary files go to `folder` while it lives.
class TemporaryFolderOverride {
public:
    // Reads TMPDIR before replacing it; qgetenv gives a null array when the variable is unset,
    // which the destructor tells apart from a set but empty value.
    explicit TemporaryFolderOverride(const QString& folder) : previous_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderOverride()
    {
        if (previous_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous_);
    }
    // Copying is deleted so only one object restores the variable.
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

private:
    const QByteArray previous_;
};

// Same bytes count and modification time as before: the file looks unchanged.
void overwriteKeepingTheStamp(const QString& path)
{
    // Size and times are read first so the overwrite can keep them.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    // ReadWrite does not truncate, so writing st_size zero bytes from the start replaces every
    // byte and keeps the length.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(QByteArray(static_cast<qsizetype>(before.st_size), '\0')), before.st_size);
    file.close();
    // Restores the access and modification times taken before the write, so size and stamp match
    // what the preparation saw.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

TEST_F(ContinuationTest, TheNextFileOpensFromItsPreparationWithoutReadingOrLoadingDisplay)
{
    playFirstOfTwo("drive", frames(7));
    ASSERT_EQ(player->nextEntryPreparation(), Preparation::Ready);
    // Unreadable now, but stamped as before: only an open that reads no more
    // of it than the preparation did can succeed.
    overwriteKeepingTheStamp(dir.file("drive/0001_002.DAT"));

    // stepFile(false) moves forward to entry 1; since the file's bytes are now zeros, the 7 frames
    // can only come from the preparation.
    ASSERT_EQ(player->stepFile(false), VideoPlayer::Step::Opened);
    EXPECT_EQ(player->entryIndex(), 1);
    EXPECT_EQ(player->info()->frameCount(), 7);
    EXPECT_EQ(player->state(), VideoPlayer::Stopped);
    EXPECT_TRUE(sound->isOpen) << "the sound opens from the prepared file";
    EXPECT_TRUE(host.progress.empty()) << "no loading display";
    EXPECT_TRUE(host.loadingCalls.empty()) << "never busy";
    EXPECT_EQ(std::count(host.withPicture.begin(), host.withPicture.end(), false), 0)
        << "the last picture stays until the next one comes";
    EXPECT_EQ(player->shownFrame(), -1) << "no picture of the new recording yet";
    EXPECT_EQ(player->nextEntryPreparation(), Preparation::None) << "nothing follows the last file";
}

// A prepared file that changed, vanished or could not be read goes the way
// of an open from scratch: the same steps, the same result.
TEST_F(ContinuationTest, AChangedOrUnreadableNextFileIsOpenedAsWithoutPreparation)
{
    // Per case: how the second file is written, what is done to it once prepared, the preparation
    // status expected, then the step result and the entry and frame count left afterwards.
    struct Case {
        const char* folder;
        std::function<void(const QString&)> writeNext;
        std::function<void(const QString&)> afterPreparation;
        Preparation preparation;
        VideoPlayer::Step step;
        int entry;
        int frameCount;
    };
    const auto unchanged = [](const QString&) {};
    // A header the catalogue lists, and nothing a recording is made of.
    const auto headerOnly = [](const QString& path) {
        fixture::writeFile(path, {0x00, 0x00, 0x26, 0x11, 0x20, 0x08, 0x01, 0x00});
    };
    // rewritten: 9 frames under the same name open anew as 9; vanished: prepared, then removed, so
    // the step is Unreadable and entry 0's 5 frames stay; unreadable: header only, so preparation
    // fails with the same step result.
    const std::vector<Case> cases{
        {"rewritten", frames(7), [](const QString& path) { writeRecording(path, {9}); }, Preparation::Ready,
         VideoPlayer::Step::Opened, 1, 9},
        {"vanished", frames(7), [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, Preparation::Ready,
         VideoPlayer::Step::Unreadable, 0, 5},
        {"unreadable", headerOnly, unchanged, Preparation::Failed, VideoPlayer::Step::Unreadable, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        playFirstOfTwo(c.folder, c.writeNext);
        ASSERT_EQ(player->nextEntryPreparation(), c.preparation);
        c.afterPreparation(dir.file(QString(c.folder) + "/0001_002.DAT"));
        // The frame before the step, so a failed step can be shown to leave playback where it was.
        const int watchedFrame = player->currentFrame();

        EXPECT_EQ(player->stepFile(false), c.step);
        EXPECT_EQ(player->entryIndex(), c.entry);
        EXPECT_EQ(player->info()->frameCount(), c.frameCount);
        EXPECT_FALSE(host.progress.empty()) << "read with the loading display, as always";
        // Only failed steps check this: they pause and keep the frame.
        if (c.step == VideoPlayer::Step::Unreadable) {
            EXPECT_EQ(player->state(), VideoPlayer::Paused) << "back where it was";
            EXPECT_EQ(player->currentFrame(), watchedFrame);
        }
    }
}

// Opens, steps and closes that come while the next file is being indexed
// drop or redirect its preparation; none waits for it.
TEST_F(ContinuationTest, StepsOpensAndClosesDuringPreparationAreSafe)
{
    // The middle file has 900 frames, so indexing it in the background is most likely still
    // running when the test steps to it.
    for (int i = 1; i <= 3; ++i)
        recording(QStringLiteral("0001_00%1.DAT").arg(i), {i == 2 ? 900 : 5, false, {2026, 11, 20, 8, i, 0}});
    const int start = player->loadCatalogue(dir.file("0001_001.DAT"));

    ASSERT_TRUE(player->openEntry(start));
    player->playFrom(0);
    // Closing while entry 1 is being prepared drops that preparation.
    player->close();
    EXPECT_EQ(player->nextEntryPreparation(), Preparation::None);

    ASSERT_TRUE(player->openEntry(start));
    player->playFrom(0);
    ASSERT_EQ(player->stepFile(false), VideoPlayer::Step::Opened) << "most likely still indexing: read anew";
    EXPECT_EQ(player->info()->frameCount(), 900);
    // Playing entry 1 starts the preparation of entry 2.
    player->playFrom(0);
    EXPECT_NE(player->nextEntryPreparation(), Preparation::None) << "redirected to the file after it";

    // Stepping back opens entry 0; no preparation starts until it plays.
    ASSERT_EQ(player->stepFile(true), VideoPlayer::Step::Opened);
    EXPECT_EQ(player->entryIndex(), 0);
    EXPECT_EQ(player->info()->frameCount(), 5);
    EXPECT_EQ(player->nextEntryPreparation(), Preparation::None) << "prepared again only once it plays";

    player->playFrom(0);
    // Entry 2 is the last, so playing it prepares nothing.
    ASSERT_TRUE(player->openEntry(2));
    player->playFrom(0);
    EXPECT_EQ(player->nextEntryPreparation(), Preparation::None) << "the last file has nothing to prepare";

    player->openEntry(0);
    player->playFrom(0); // the player goes while it indexes
}

// A warning found while a file is read (here: no room for its sound) is told
// once the open has returned, for a file read then and for one prepared
// while the file before it played alike.
TEST_F(ContinuationTest, WarningsFoundWhileReadingComeOnceTheOpenHasReturned)
{
    // TMPDIR names a folder that does not exist for the whole test, which brings the same warning
    // to both opens.
    const TemporaryFolderOverride noTemporaryFolder(dir.file("no-such-folder"));
    const QString noSound = resourceText(TextId::SoundRestoreFailed);

    QDir(dir.path()).mkdir("drive");
    writeRecording(dir.file("drive/0001_001.DAT"), {5, true, {2026, 11, 20, 8, 0, 0}});
    frames(7)(dir.file("drive/0001_002.DAT"));
    ASSERT_TRUE(player->openEntry(player->loadCatalogue(dir.file("drive/0001_001.DAT"))));
    EXPECT_TRUE(host.warnings.empty()) << "not from inside the open";
    ASSERT_TRUE(processUntil([&] { return !host.warnings.empty(); }));
    EXPECT_EQ(host.warnings, std::vector<QString>{noSound});

    // Playing entry 0 prepares entry 1, which meets the same warning; the step that uses that
    // preparation must still report it only after returning.
    player->playFrom(0);
    ASSERT_TRUE(processUntil([&] { return player->nextEntryPreparation() == Preparation::Ready; }));
    host.warnings.clear();
    ASSERT_EQ(player->stepFile(false), VideoPlayer::Step::Opened);
    EXPECT_TRUE(host.warnings.empty()) << "not from inside the step";
    ASSERT_TRUE(processUntil([&] { return !host.warnings.empty(); }));
    EXPECT_EQ(host.warnings, std::vector<QString>{noSound});
}

namespace {

// A sound output whose play position can stop being read.
class FailingDevice : public FakeWaveOutDevice {
public:
    // Throws while fail is set; otherwise reports what the fake reports.
    std::optional<std::uint64_t> bytesPlayed() const override
    {
        if (fail)
            throw WaveAudioException(QStringLiteral("lost"));
        return FakeWaveOutDevice::bytesPlayed();
    }
    bool fail = false;
};

// Sees the failures posted to the application object.
class PostedFailures : public QObject {
public:
    PostedFailures() { QCoreApplication::instance()->installEventFilter(this); }
    ~PostedFailures() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Returns true for FatalErrorEvent, so such events are counted and consumed before any other
    // handling; every other event passes on.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != FatalErrorEvent::kType)
            return false;
        ++count;
        return true;
    }
    int count = 0;
};

// The handler installed below is a captureless lambda, so it counts through this variable.
int gFailuresHandled = 0;

} // namespace

// The engine handles no failure inside its own event (the guard stops the
// program and shows a box): it posts it, as its workers do.
TEST(VideoPlayerFailureTest, AFailureInsideItsOwnEventIsPostedNotHandledThere)
{
    ensureCoreApplication();
    TempDir dir;
    ListenerSpy host;
    auto device = std::make_unique<FailingDevice>();
    FailingDevice& sound = *device;
    VideoPlayer player(host, std::move(device));
    host.player = &player;
    writeRecording(dir.file("clip.avi"), {});
    ASSERT_TRUE(player.openEntry(player.setSingleFile(dir.file("clip.avi"))));
    ASSERT_TRUE(processUntil([&] { return player.currentImage() != nullptr; }));
    player.playFrom(0);

    gFailuresHandled = 0;
    // Swaps in a counting handler; the previous one is restored at the end so later tests keep it.
    const FatalErrorHandler previous = setFatalErrorHandler([](std::exception_ptr) { ++gFailuresHandled; });
    PostedFailures posted;
    sound.fail = true;
    QEvent tick(LoaderEvent::Tick);
    // With the device failing, the tick raises the error inside the player's own event handling;
    // the handler must not be called there.
    QCoreApplication::sendEvent(&player, &tick);
    EXPECT_EQ(gFailuresHandled, 0) << "handled inside the engine's event";
    // Delivers only posted FatalErrorEvents to the application object, where the filter counts
    // exactly one.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), FatalErrorEvent::kType);
    EXPECT_EQ(posted.count, 1);
    sound.fail = false;
    setFatalErrorHandler(previous);
}
