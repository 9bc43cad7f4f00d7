// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveFixtures.h"

#include "errors/Exception.h"
#include "playback/FakeWaveOutDevice.h"
#include "playback/WaveAudioPlayer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One table row: a name that becomes the test's suffix, an edit applied to the default header
// fields, and whether open must succeed.
struct OpenCase {
    const char* name;
    std::function<void(WaveFields&)> change;
    bool opens;
};

// Starts from the recording reader's defaults with 1000 counting samples, so the declared data
// length is 1000 unless the edit changes it.
std::vector<std::uint8_t> fileOf(const OpenCase& c)
{
    WaveFields f;
    f.samples = countingSamples(1000);
    c.change(f);
    return waveBytes(f);
}

// The first five rows must open. BytesAfterTheData declares 900 of the 1000 bytes present, and the
// chunk-size and average-rate fields are ignored. A declared length of 1001 or 0xFFFFFFF0 overruns
// the file. A cut at 30 bytes ends inside the 44-byte header, and an 18-byte format chunk moves
// the data tag.
const OpenCase kOpenCases[] = {
    {"RecordingReaderLayout", [](WaveFields&) {}, true},
    {"EmptyData", [](WaveFields& f) { f.samples.clear(); }, true},
    {"BytesAfterTheData", [](WaveFields& f) { f.declaredLength = 900; }, true},
    {"ChunkSizesNotExamined", [](WaveFields& f) { f.fmtSize = 99; }, true},
    {"AverageRateNotExamined", [](WaveFields& f) { f.bytesPerSecond = 1; }, true},
    {"WrongRiff", [](WaveFields& f) { f.riff = "RIFX"; }, false},
    {"WrongWave", [](WaveFields& f) { f.wave = "AVI "; }, false},
    {"WrongFmt", [](WaveFields& f) { f.fmt = "fmt\t"; }, false},
    {"WrongData", [](WaveFields& f) { f.data = "fact"; }, false},
    {"FormatNotPcm", [](WaveFields& f) { f.formatTag = 3; }, false},
    {"TwoChannels", [](WaveFields& f) { f.channels = 2; }, false},
    {"Rate11025", [](WaveFields& f) { f.sampleRate = 11025; }, false},
    {"BlockAlign2", [](WaveFields& f) { f.blockAlign = 2; }, false},
    {"SixteenBit", [](WaveFields& f) { f.bitsPerSample = 16; }, false},
    {"EighteenByteFormatChunk", [](WaveFields& f) { f.fmtSize = 18; f.formatExtra = {0, 0}; }, false},
    {"DataOneByteBeyondTheFile", [](WaveFields& f) { f.declaredLength = 1001; }, false},
    {"DataLengthHuge", [](WaveFields& f) { f.declaredLength = 0xFFFFFFF0u; }, false},
    {"HeaderCutShort", [](WaveFields& f) { f.samples.clear(); f.cutTo = 30; }, false},
};

// The core application is made once per suite, and each test gets a fresh temporary folder.
class WaveOpenTest : public ::testing::TestWithParam<OpenCase> {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }
    TempDir dir;
};

} // namespace

TEST_P(WaveOpenTest, OpensOnlyTheRecordingReadersLayout)
{
    const OpenCase& c = GetParam();
    const QString path = writeBytes(dir, "sound.wav", fileOf(c));

    auto device = std::make_unique<FakeWaveOutDevice>();
    // Keep a raw pointer before ownership moves into the player, so the fake's state can still be
    // read afterwards.
    FakeWaveOutDevice* fake = device.get();
    WaveAudioPlayer player(nullptr, std::move(device));
    if (c.opens) {
        ASSERT_NO_THROW(player.open(path));
        EXPECT_EQ(player.status(), ISoundPlayer::Idle);
        // For 8-bit mono one byte is one sample, so the rate is 13183 times 1000. The chunk of
        // 2636 equals 13183 / 5 with the fraction dropped.
        EXPECT_EQ(player.byteRateX1000(), 13183000);
        EXPECT_EQ(player.chunkSize(), 2636);
        EXPECT_TRUE(fake->isOpen);
        EXPECT_EQ(fake->format.samplesPerSecond, 13183u);
        EXPECT_EQ(fake->format.bitsPerSample, 8);
    } else {
        // On refusal the exception's message must be exactly the path. The player must be left
        // NotOpen with rate 0 and the device closed.
        try {
            player.open(path);
            FAIL() << "opened";
        } catch (const WaveAudioException& e) {
            EXPECT_EQ(e.message(), path);
        }
        EXPECT_EQ(player.status(), ISoundPlayer::NotOpen);
        EXPECT_EQ(player.byteRateX1000(), 0);
        EXPECT_FALSE(fake->isOpen);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WaveOpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(WaveOpen, MissingFileAndUnopenableDeviceRaiseWithThePath)
{
    ensureCoreApplication();
    TempDir dir;
    auto device = std::make_unique<FakeWaveOutDevice>();
    FakeWaveOutDevice* fake = device.get();
    WaveAudioPlayer player(nullptr, std::move(device));

    const QString missing = dir.file("none.wav");
    try {
        player.open(missing);
        FAIL() << "opened";
    } catch (const WaveAudioException& e) {
        EXPECT_EQ(e.message(), missing);
    }

    WaveFields f;
    f.samples = countingSamples(10);
    const QString path = writeBytes(dir, "sound.wav", waveBytes(f));
    // The file is valid, so this failure can only come from the fake device refusing to open.
    fake->openSucceeds = false;
    try {
        player.open(path);
        FAIL() << "opened";
    } catch (const WaveAudioException& e) {
        EXPECT_EQ(e.message(), path);
    }
    // After both failures the player must still report NotOpen.
    EXPECT_EQ(player.status(), ISoundPlayer::NotOpen);
}

TEST(WaveOpen, ReopeningClosesTheDeviceFirst)
{
    ensureCoreApplication();
    TempDir dir;
    auto device = std::make_unique<FakeWaveOutDevice>();
    FakeWaveOutDevice* fake = device.get();
    WaveAudioPlayer player(nullptr, std::move(device));
    WaveFields f;
    f.samples = countingSamples(10000);
    const QString path = writeBytes(dir, "sound.wav", waveBytes(f));
    player.open(path);
    player.playFrom(0);
    // With 10000 samples, well over two chunks of 2636 bytes, playback from 0 leaves two buffers
    // with the fake.
    ASSERT_EQ(fake->heldCount(), 2);

    // Only the RIFF tag changes, so the reopen fails on the signature. It must still close the
    // device first, release both buffers and reset the position to 0.
    f.riff = "RIFX";
    const QString bad = writeBytes(dir, "bad.wav", waveBytes(f));
    EXPECT_THROW(player.open(bad), WaveAudioException);
    EXPECT_FALSE(fake->isOpen);
    EXPECT_EQ(fake->heldCount(), 0);
    EXPECT_EQ(player.status(), ISoundPlayer::NotOpen);
    EXPECT_EQ(player.positionMs(), 0);
}
