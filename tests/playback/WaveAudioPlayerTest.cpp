// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveFixtures.h"

#include "errors/Exception.h"
#include "playback/FakeWaveOutDevice.h"
#include "playback/PlaybackSpeed.h"
#include "playback/SoundEvents.h"
#include "playback/WaveAudioPlayer.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fake device, reached through a raw pointer after the player takes it, and
// a counter of the player's finished notices.
class WaveAudioPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    WaveAudioPlayerTest()
    {
        auto device = std::make_unique<FakeWaveOutDevice>();
        fake = device.get();
        player = std::make_unique<WaveAudioPlayer>(&finished, std::move(device));
    }

    // Builds a WAV file of these samples in the temporary folder and opens it; data keeps a copy
    // so slices can be compared with what the device receives.
    void openSamples(std::vector<std::uint8_t> samples)
    {
        WaveFields f;
        f.samples = std::move(samples);
        data = f.samples;
        player->open(writeBytes(dir, "sound.wav", waveBytes(f)));
    }

    // Lets the device finish its oldest buffer and the player react.
    void completeOne()
    {
        // An ASSERT in a void helper ends only this helper; the calling test goes on.
        ASSERT_TRUE(fake->completeNext());
        processPending();
    }

    // The original sample bytes from index from up to, but not including, to.
    std::vector<std::uint8_t> slice(int from, int to) const { return {data.begin() + from, data.begin() + to}; }

    TempDir dir;
    FinishedCounter finished;
    FakeWaveOutDevice* fake = nullptr;
    // Declared after the counter and folder it uses, so it is destroyed before them.
    std::unique_ptr<WaveAudioPlayer> player;
    std::vector<std::uint8_t> data;
};

} // namespace

// 10000 bytes: two chunks of 2636 go out at once, each returned buffer is refilled with the next
// chunk, and the fourth write stops at byte 9999; only the last of the two final completions posts
// finished.
TEST_F(WaveAudioPlayerTest, FeedsTwoBuffersAndRefillsEachReturnedOneToTheEnd)
{
    openSamples(countingSamples(10000));
    player->playFrom(0);
    EXPECT_EQ(player->status(), ISoundPlayer::Playing);
    ASSERT_EQ(fake->writes.size(), 2u);
    EXPECT_EQ(fake->writes[0].tag.buffer, 0);
    EXPECT_EQ(fake->writes[0].bytes, slice(0, 2636));
    EXPECT_EQ(fake->writes[1].tag.buffer, 1);
    EXPECT_EQ(fake->writes[1].bytes, slice(2636, 5272));

    completeOne();
    ASSERT_EQ(fake->writes.size(), 3u);
    EXPECT_EQ(fake->writes[2].tag.buffer, 0);
    EXPECT_EQ(fake->writes[2].bytes, slice(5272, 7908));

    completeOne();
    ASSERT_EQ(fake->writes.size(), 4u);
    EXPECT_EQ(fake->writes[3].tag.buffer, 1);
    EXPECT_EQ(fake->writes[3].bytes, slice(7908, 9999));   // the last byte is never played

    // Third completion: nothing left to write, but one buffer is still out, so the player is still
    // Playing.
    completeOne();
    EXPECT_EQ(fake->writes.size(), 4u);
    EXPECT_EQ(finished.count, 0);
    EXPECT_EQ(player->status(), ISoundPlayer::Playing);

    completeOne();
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(player->isFinished());
    EXPECT_EQ(player->status(), ISoundPlayer::Idle);

    // A further wait shows finished is not posted twice and that no buffer held by the device was
    // rewritten or changed.
    processFor(20);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(fake->heldBufferRewritten, 0);
    EXPECT_EQ(fake->heldBufferChanged, 0);
}

// The start byte is 6591, and its time truncates to 499 ms: 6591000 / 13183.
TEST_F(WaveAudioPlayerTest, StartsBetweenSamplesAtTheByteBelowAndCountsFromItsTime)
{
    openSamples(countingSamples(20000));
    player->playFrom(500);   // 6591.5 samples in
    ASSERT_EQ(fake->writes.size(), 2u);
    EXPECT_EQ(fake->writes[0].bytes, slice(6591, 7908));   // up to the next multiple of the chunk size
    EXPECT_EQ(fake->writes[1].bytes, slice(7908, 10544));
    EXPECT_EQ(player->startMs(), 499);

    EXPECT_EQ(player->positionMs(), 499);
    fake->played = 1318;
    // 1318 bytes heard add 1318000 / 13183, which truncates to 99 ms.
    EXPECT_EQ(player->positionMs(), 499 + 99);
    fake->played = std::nullopt;   // the device cannot tell
    EXPECT_EQ(player->positionMs(), 0);
    fake->played = 1'000'000;      // beyond the sound: the last byte's time
    EXPECT_EQ(player->positionMs(), 499 + 1517);

    player->stop();
    EXPECT_EQ(player->positionMs(), 499);   // the reset device counts from 0
}

TEST_F(WaveAudioPlayerTest, PlayingAtOrBeyondTheEndPostsFinishedAtOnce)
{
    openSamples(countingSamples(1000));
    for (int ms : {76, 100000}) {   // 76 ms is byte 1001, past the last byte (999)
        finished.count = 0;
        player->playFrom(ms);
        EXPECT_EQ(finished.count, 0) << "posted, not delivered inside the call";
        processPending();
        EXPECT_EQ(finished.count, 1) << ms;
        EXPECT_TRUE(player->isFinished());
        EXPECT_EQ(player->status(), ISoundPlayer::Idle);
    }
    // Neither start out of range wrote anything to the device.
    EXPECT_TRUE(fake->writes.empty());

    // 75 ms is byte 988, which still feeds the 11 bytes before the last one.
    player->playFrom(75);
    ASSERT_EQ(fake->writes.size(), 1u);
    EXPECT_EQ(fake->writes[0].bytes, slice(988, 999));
}

// 100 bytes fit in one chunk: one write of bytes 0 to 98, and finished only once that buffer comes
// back.
TEST_F(WaveAudioPlayerTest, SoundShorterThanAChunkPlaysOneBufferThenFinishes)
{
    openSamples(countingSamples(100));
    player->playFrom(0);
    ASSERT_EQ(fake->writes.size(), 1u);
    EXPECT_EQ(fake->writes[0].bytes, slice(0, 99));
    EXPECT_FALSE(player->isFinished());
    completeOne();
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(player->isFinished());
}

// No samples: nothing is written, finished is posted, and the position reads 0.
TEST_F(WaveAudioPlayerTest, EmptySoundFinishesAtOnce)
{
    openSamples({});
    player->playFrom(0);
    processPending();
    EXPECT_TRUE(fake->writes.empty());
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(player->isFinished());
    EXPECT_EQ(player->positionMs(), 0);
}

// A second playFrom before the first run's buffers return: the new writes start at byte 13183
// (1000 ms) and run to the chunk boundary 15816, six chunks of 2636, and the old run's posted
// returns must neither refill nor finish.
TEST_F(WaveAudioPlayerTest, NoticesFromBeforeAResetNeitherRefillNorCount)
{
    openSamples(countingSamples(40000));
    player->playFrom(0);
    player->playFrom(1000);   // the device hands back the first run's buffers, posted
    ASSERT_EQ(fake->writes.size(), 4u);
    EXPECT_EQ(fake->writes[2].bytes, slice(13183, 15816));
    EXPECT_EQ(fake->writes[3].bytes, slice(15816, 18452));
    processPending();
    EXPECT_EQ(fake->writes.size(), 4u) << "a stale notice refilled";
    EXPECT_EQ(finished.count, 0);
    // Only the new run's two buffers are still held.
    EXPECT_EQ(fake->heldCount(), 2);

    // The new run still plays out to the end, finishing once.
    while (fake->completeNext())
        processPending();
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(player->isFinished());
    // The last byte written is data[39998], the one before the final byte.
    EXPECT_EQ(fake->writes.back().bytes.back(), data[39998]);
    EXPECT_EQ(fake->heldBufferRewritten, 0);
    EXPECT_EQ(fake->heldBufferChanged, 0);
}

// Pause then play before the paused run's buffers come back: their returns must neither make the
// new run Idle nor post finished.
TEST_F(WaveAudioPlayerTest, PauseThenPlayBeforeTheBuffersComeBackKeepsTheNewRunIntact)
{
    openSamples(countingSamples(40000));
    player->playFrom(0);
    player->pause();
    player->playFrom(2000);
    processPending();
    EXPECT_EQ(finished.count, 0) << "the returned buffers of the paused run announced an idle device";
    EXPECT_EQ(player->status(), ISoundPlayer::Playing);
    // Two writes for each run, then one refill after a completion.
    EXPECT_EQ(fake->writes.size(), 4u);
    completeOne();
    EXPECT_EQ(fake->writes.size(), 5u);
    EXPECT_EQ(fake->heldBufferRewritten, 0);
    EXPECT_EQ(fake->heldBufferChanged, 0);
}

// Pause resets the device at once, leaving nothing held, and stays Paused until the returned
// buffers are delivered; then it goes Idle and posts finished, although the sound has not reached
// its end.
TEST_F(WaveAudioPlayerTest, PauseAndStopResetTheDeviceAndGoIdleOnceTheBuffersAreBack)
{
    openSamples(countingSamples(40000));
    player->playFrom(0);
    player->pause();
    EXPECT_EQ(player->status(), ISoundPlayer::Paused);
    EXPECT_EQ(fake->heldCount(), 0);
    processPending();
    EXPECT_EQ(player->status(), ISoundPlayer::Idle);
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(player->isFinished());

    player->playFrom(0);
    // Stop is Idle at once, but its returned buffers still post one finished.
    player->stop();
    EXPECT_EQ(player->status(), ISoundPlayer::Idle);
    processPending();
    EXPECT_EQ(finished.count, 2);
    EXPECT_FALSE(player->isFinished());
    EXPECT_EQ(fake->writes.size(), 4u);

    // Nothing out: stopping again has nothing to give back.
    player->stop();
    processPending();
    EXPECT_EQ(finished.count, 2);
}

// Resume after a pause restarts the device, and a failed restart leaves it Paused; once finished
// at the end, resume restarts the device and posts finished again.
TEST_F(WaveAudioPlayerTest, ResumeRestartsTheDeviceOrRepeatsTheEnd)
{
    openSamples(countingSamples(1000));
    player->pause();
    player->resume();
    EXPECT_EQ(fake->restarts, 1);
    EXPECT_EQ(player->status(), ISoundPlayer::Playing);

    fake->restartSucceeds = false;
    player->pause();
    player->resume();
    EXPECT_EQ(player->status(), ISoundPlayer::Paused);

    player->playFrom(100000);
    processPending();
    ASSERT_EQ(finished.count, 1);
    player->resume();
    EXPECT_EQ(fake->restarts, 2);
    processPending();
    EXPECT_EQ(finished.count, 2);
    EXPECT_TRUE(player->isFinished());
}

// stop, pause and resume each throw with the DeviceNotOpen text while no sound is open.
TEST_F(WaveAudioPlayerTest, OperationsWithoutASoundRaiseDeviceNotOpen)
{
    const QString text = resourceText(TextId::DeviceNotOpen);
    ASSERT_FALSE(text.isEmpty());
    for (auto call : {&WaveAudioPlayer::stop, &WaveAudioPlayer::pause, &WaveAudioPlayer::resume}) {
        try {
            (player.get()->*call)();
            FAIL() << "no exception";
        } catch (const WaveAudioException& e) {
            EXPECT_EQ(e.message(), text);
        }
    }
    // Play still records where and when it was asked, for the wall clock.
    const auto before = player->playStartTick();
    try {
        player->playFrom(1234);
        FAIL() << "no exception";
    } catch (const WaveAudioException& e) {
        EXPECT_EQ(e.message(), text);
    }
    EXPECT_EQ(player->startMs(), 1234);
    // The start tick moves on even though play throws.
    EXPECT_GT(player->playStartTick(), before);
    EXPECT_EQ(player->status(), ISoundPlayer::NotOpen);
    EXPECT_EQ(player->positionMs(), 0);
}

TEST_F(WaveAudioPlayerTest, CloseSilencesTheDeviceAndIgnoresWhatWasStillPosted)
{
    openSamples(countingSamples(40000));
    player->playFrom(0);
    fake->completeNext();   // posted, not yet delivered
    player->close();
    EXPECT_FALSE(fake->isOpen);
    EXPECT_EQ(player->status(), ISoundPlayer::NotOpen);
    // Close also clears the byte rate and chunk size.
    EXPECT_EQ(player->byteRateX1000(), 0);
    EXPECT_EQ(player->chunkSize(), 0);
    processPending();
    EXPECT_EQ(fake->writes.size(), 2u);
    EXPECT_EQ(finished.count, 0);
}

// completeNext only posts its notice; the refill waits until processPending delivers it.
TEST_F(WaveAudioPlayerTest, DeviceNoticesAreHandledOnlyWhenDelivered)
{
    openSamples(countingSamples(40000));
    player->playFrom(0);
    fake->completeNext();
    EXPECT_EQ(fake->writes.size(), 2u);
    processPending();
    EXPECT_EQ(fake->writes.size(), 3u);
}

// setVolume clamps to 0 through 16: 20 is stored as 16 and -1 as 0.
TEST_F(WaveAudioPlayerTest, VolumeIsClampedAndScalesTowardSilenceTruncating)
{
    const struct {
        int set;
        int stored;
    } clampCases[] = {{20, 16}, {16, 16}, {7, 7}, {0, 0}, {-1, 0}};
    for (const auto& c : clampCases) {
        player->setVolume(c.set);
        EXPECT_EQ(player->volume(), c.stored) << c.set;
    }

    // out = 128 + (s - 128) * volume / 16, the division truncating toward zero.
    const struct {
        std::uint8_t sample;
        int volume;
        std::uint8_t out;
    } scaleCases[] = {
        {0, 16, 0},     {255, 16, 255}, {77, 16, 77},   {0, 8, 64},    {255, 8, 191},
        {1, 1, 121},    {255, 1, 135},  {127, 15, 128}, {129, 15, 128}, {100, 15, 102},
        {0, 0, 128},    {255, 0, 128},  {128, 9, 128},  {3, 5, 89},
    };
    std::vector<std::uint8_t> samples;
    for (const auto& c : scaleCases)
        samples.insert(samples.end(), {c.sample, 0x80});   // one case per 2 bytes, 2636 bytes in all
    // Padding with silence, 0x80, to 2636 * 2 * 16 bytes gives the sound many chunks.
    samples.resize(2636 * 2 * 16, 0x80);
    openSamples(samples);
    // Each round sets one volume and replays from 0, checking only its own case's byte in the
    // first chunk; for {3, 5, 89}, (3 - 128) * 5 = -625, which / 16 truncates to -39, and 128 - 39
    // = 89.
    for (std::size_t k = 0; k < std::size(scaleCases); ++k) {
        player->setVolume(scaleCases[k].volume);
        fake->writes.clear();
        player->playFrom(0);
        ASSERT_FALSE(fake->writes.empty());
        EXPECT_EQ(int(fake->writes[0].bytes[2 * k]), int(scaleCases[k].out))
            << "sample " << int(scaleCases[k].sample) << " volume " << scaleCases[k].volume;
    }
    EXPECT_EQ(data, slice(0, int(data.size()))) << "the stored sound never changes";
}

// All bytes are 200: both chunks written before setVolume(0) keep 200, and the refill after a
// completion is all 128.
TEST_F(WaveAudioPlayerTest, AVolumeChangeReachesTheNextChunkWritten)
{
    openSamples(std::vector<std::uint8_t>(20000, 200));
    player->playFrom(0);
    player->setVolume(0);
    completeOne();
    ASSERT_EQ(fake->writes.size(), 3u);
    EXPECT_EQ(fake->writes[1].bytes.front(), 200);
    EXPECT_EQ(fake->writes[2].bytes, std::vector<std::uint8_t>(2636, 128));
}

// The track is read from its file as it plays: samples the file no longer
// holds (it was cut short after the open) come out as silence, never as
// stale memory or a crash.
TEST_F(WaveAudioPlayerTest, SamplesGoneFromTheFileAreSilence)
{
    // 3000 sample bytes remain after the 44-byte header, so the second chunk holds bytes 2636 to
    // 2999 and then 0x80 up to 2636 bytes.
    openSamples(countingSamples(10000));
    ASSERT_TRUE(QFile::resize(dir.file("sound.wav"), 44 + 3000));
    player->playFrom(0);
    ASSERT_EQ(fake->writes.size(), 2u);
    EXPECT_EQ(fake->writes[0].bytes, slice(0, 2636));
    std::vector<std::uint8_t> expected = slice(2636, 3000);
    expected.resize(2636, 0x80);
    EXPECT_EQ(fake->writes[1].bytes, expected);
}

// At 0.5x, 1.5x and 2x from byte 6591, heard time maps back by the factor: 1318 bytes is about 100
// ms, so at 2x the position is 499 + 200. The writes, each within a chunk, total the 13408 bytes
// remaining divided by the factor, to 1%: 6704 at 2x.
TEST_F(WaveAudioPlayerTest, AwayFromOneTheTrackIsStretchedAndThePositionHeardMapsBackToIt)
{
    for (const int index : {1, 3, 4}) {   // 0.5x, 1.5x, 2x
        const PlaybackSpeed speed = PlaybackSpeed::atIndex(index);
        SCOPED_TRACE(speed.factor());
        fake->writes.clear();
        finished.count = 0;
        openSamples(countingSamples(20000));
        player->setSpeed(speed);
        player->playFrom(500);   // byte 6591
        EXPECT_EQ(player->status(), ISoundPlayer::Playing);
        ASSERT_EQ(fake->writes.size(), 2u);

        fake->played = 1318;     // a tenth of a second of output heard
        EXPECT_NEAR(player->positionMs(), 499 + 100 * speed.factor(), 1);
        fake->played = 1'000'000;
        EXPECT_EQ(player->positionMs(), 1517) << "never past the last byte";

        std::size_t written = 0;
        while (fake->heldCount() > 0)
            completeOne();
        for (const auto& write : fake->writes) {
            EXPECT_LE(write.bytes.size(), std::size_t(player->chunkSize()));
            written += write.bytes.size();
        }
        const double expected = (19999 - 6591) / speed.factor();
        EXPECT_NEAR(double(written), expected, expected * 0.01);
        EXPECT_EQ(finished.count, 1);
        EXPECT_TRUE(player->isFinished());
        EXPECT_EQ(fake->heldBufferRewritten, 0);
        EXPECT_EQ(fake->heldBufferChanged, 0);
    }
}

// At 0.25x and 4x a new play writes nothing, silences the earlier run and stays Idle, yet still
// records startMs and the start tick for the caller's wall clock; resume stays Idle too, and the
// default speed is set back before the next round.
TEST_F(WaveAudioPlayerTest, SlowerThanHalfOrFasterThanDoubleNothingIsPlayed)
{
    openSamples(countingSamples(20000));
    for (const int index : {0, 5}) {   // 0.25x, 4x
        SCOPED_TRACE(index);
        player->playFrom(0);
        player->setSpeed(PlaybackSpeed::atIndex(index));
        const std::size_t writes = fake->writes.size();
        const auto before = player->playStartTick();
        player->playFrom(500);
        EXPECT_EQ(fake->writes.size(), writes);
        EXPECT_EQ(fake->heldCount(), 0) << "what played before is silenced";
        EXPECT_EQ(player->status(), ISoundPlayer::Idle);
        EXPECT_EQ(player->startMs(), 499) << "where the caller's wall clock starts";
        EXPECT_GE(player->playStartTick(), before);
        player->resume();
        EXPECT_EQ(player->status(), ISoundPlayer::Idle);
        player->setSpeed(PlaybackSpeed());
    }
}
