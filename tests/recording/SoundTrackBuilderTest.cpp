#include "recording/SoundTrackBuilder.h"

#include "recording/RecordingFormat.h"
#include "recording/WaveFile.h"
#include "support/RecordingFixtures.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sound records whose samples lie in a data file of their own.
class SoundTrackBuilderTest : public ::testing::Test {
protected:
    ~SoundTrackBuilderTest() override { closeFiles(); }

    void closeFiles()
    {
        for (int* fd : {&data_, &wav_})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }

    // A record due at `counter` whose samples are `samples` (stated as
    // `statedSize` bytes when given).
    void record(std::int64_t counter, const Bytes& samples, std::optional<std::uint32_t> statedSize = {})
    {
        auto r = std::make_unique<FrameRecord>();
        r->counter = counter;
        r->blockPositions[0] = static_cast<std::int64_t>(dataBytes_.size());
        r->dataSize = static_cast<std::int32_t>(statedSize.value_or(static_cast<std::uint32_t>(samples.size())));
        dataBytes_.insert(dataBytes_.end(), samples.begin(), samples.end());
        sounds_.push_back(std::move(r));
    }

    // The samples of the sound track built from the records so far.
    Bytes build(std::optional<double> firstPictureCounter)
    {
        closeFiles();
        fixture::writeFile(dir_.file("data"), dataBytes_);
        data_ = ::open(QFile::encodeName(dir_.file("data")).constData(), O_RDONLY);
        wav_ = ::open(QFile::encodeName(dir_.file("sound.wav")).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        WaveWriter writer;
        EXPECT_TRUE(writer.begin(wav_));
        SoundTrackBuilder(data_, writer).write(sounds_, firstPictureCounter);
        writer.finish();
        const Bytes wav = fixture::readFile(dir_.file("sound.wav"));
        return Bytes(wav.begin() + RecordingFormat::kWavHeaderSize, wav.end());
    }

    static Bytes run(std::size_t count, std::uint8_t value) { return Bytes(count, value); }
    static Bytes join(std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    TempDir dir_;
    Bytes dataBytes_;
    std::vector<std::unique_ptr<FrameRecord>> sounds_;
    int data_ = -1;
    int wav_ = -1;
};

} // namespace

TEST_F(SoundTrackBuilderTest, SilenceLeadsUntilTheFirstRecordIsDue)
{
    // Due 38 ms ahead of the first picture: no lead; 100 ms later: 62 ms of silence.
    record(1000 - RecordingFormat::kSoundLeadMs, run(10, 0x11));
    EXPECT_EQ(build(1000.0), run(10, 0x11));

    sounds_.clear();
    dataBytes_.clear();
    record(1100, run(10, 0x22));
    const auto lead = static_cast<std::size_t>(RecordingFormat::soundSampleAtMs(62));
    EXPECT_EQ(build(1000.0), join({run(lead, RecordingFormat::kSilence), run(10, 0x22)}));
}

TEST_F(SoundTrackBuilderTest, GapsHoldTheLastSampleDownToTheRecordersRemainder)
{
    // One second apart: 13183 samples, of which 100 come from the record;
    // the hold stops at most 2048 short, in pieces of 4096.
    record(0, join({run(99, 0x10), run(1, 0x33)}));
    record(1000, run(5, 0x44));
    const Bytes track = build(std::nullopt);
    const std::size_t held = 3 * 4096; // 13083 left: 4096 three times, then 795 < 2048 stays out
    ASSERT_EQ(track.size(), 100 + held + 5);
    EXPECT_EQ(Bytes(track.begin() + 100, track.begin() + 100 + held), run(held, 0x33));
    EXPECT_EQ(Bytes(track.end() - 5, track.end()), run(5, 0x44));
}

TEST_F(SoundTrackBuilderTest, RecordsAreCutToAChunkAndWhatCannotBeReadIsSilence)
{
    record(0, run(1, 0x66));                       // followed at once by the next: left out
    record(0, run(5000, 0x55));                    // only its first 4096 samples
    record(2000, run(4, 0x77), std::uint32_t{10}); // states more than the file holds
    const Bytes track = build(std::nullopt);
    ASSERT_GE(track.size(), 4096u + 10u);
    EXPECT_EQ(Bytes(track.begin(), track.begin() + 4096), run(4096, 0x55));
    EXPECT_EQ(std::count(track.begin(), track.end(), 0x66), 0);
    EXPECT_EQ(Bytes(track.end() - 10, track.end()), join({run(4, 0x77), run(6, RecordingFormat::kSilence)}));
}
