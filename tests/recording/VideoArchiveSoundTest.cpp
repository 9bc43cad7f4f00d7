// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveTestBase.h"

#include "errors/Exception.h"
#include "recording/ILoadingProgress.h"
#include "recording/RecordingFormat.h"
#include "text/TextTable.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace RecordingFormat;
using Bytes = std::vector<std::uint8_t>;

class VideoArchiveSoundTest : public ArchiveTestBase {};

// Gives count samples that rise by one and end at last. For example, ramp(3, 0x33) is 0x31 0x32
// 0x33. Longer ramps wrap from 0x00 to 0xFF through the uint8_t cast, but the final sample is
// always last, and that is the value the gap tests expect a fill to repeat.
Bytes ramp(std::size_t count, std::uint8_t last)
{
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::uint8_t>(last - (count - 1 - i));
    return samples;
}

std::uint32_t readU32LE(const Bytes& b, std::size_t at)
{
    // Reads a little-endian 32-bit WAV field at offset at. The top byte is widened to uint32_t
    // before its 24-bit shift, because a byte promoted to int with a value of 0x80 or more would
    // not fit in a signed int after that shift.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(VideoArchiveSoundTest, WavHeaderDescribesEightBitMonoAtTheRecorderRate)
{
    RecordingFileBuilder file;
    file.sound(1000, Bytes(10, 0x90));
    open(file.bytes);
    // The standard 44-byte WAV header. The RIFF size of 46 is the 10 data bytes plus 36. The fmt
    // chunk is 16 bytes long with format 1 (PCM) and one channel. Sample rate and byte rate are
    // equal because each sample is one byte. Block align is 1, samples are 8 bits, and the data
    // chunk holds 10 bytes.
    const Bytes expected = {'R', 'I', 'F', 'F', 46, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                            16,  0,   0,   0,   1,  0, 1, 0, 0x7F, 0x33, 0, 0, 0x7F, 0x33, 0, 0,
                            1,   0,   8,   0,   'd', 'a', 't', 'a', 10, 0, 0, 0};
    const Bytes wav = wavFile();
    // The 44 header bytes plus the 10 samples.
    ASSERT_EQ(wav.size(), 54u);
    EXPECT_EQ(Bytes(wav.begin(), wav.begin() + 44), expected);
    EXPECT_EQ(soundData(), Bytes(10, 0x90));
    EXPECT_EQ(archive_.slotCount(), 0); // sound alone is a recording
}

TEST_F(VideoArchiveSoundTest, SoundStartingLaterIsLedBySilence)
{
    RecordingFileBuilder file;
    file.picture(0, 1).sound(2038, Bytes(100, 0x11)); // 1038 ms after the first picture
    open(file.bytes);
    // The later start is made up with 13183 bytes of 0x80, the midpoint value that 8-bit unsigned
    // PCM uses for silence, ahead of the record's own samples.
    EXPECT_EQ(soundData(), concat({Bytes(13183, 0x80), Bytes(100, 0x11)}));
    EXPECT_EQ(slotTags(), (std::vector<int>{1}));
}

TEST_F(VideoArchiveSoundTest, PicturesStartingLaterMoveOnTheGrid)
{
    RecordingFileBuilder file;
    file.sound(1000, Bytes(100, 0x11));
    RecordingWriter::PictureFields fields;
    fields.counter = 1138; // 100 ms after the sound's lead
    fields.numberA = 1;
    file.picture(fields, fixture::fakeJpeg(100));
    // A slot of the 28-per-second grid lasts 1000 / 28 ≈ 35.7 ms. So 100 ms after the lead falls
    // in slot 2 and 136 ms falls in slot 3, and slots 0 and 1 are filled with copies of the first
    // picture.
    fields.counter = 1138 + 36;
    fields.numberA = 2;
    file.picture(fields, fixture::fakeJpeg(100));
    open(file.bytes);
    EXPECT_EQ(slotTags(), (std::vector<int>{1, 1, 1, 2})); // slots 0 and 1 copy the first picture
    EXPECT_EQ(soundData(), Bytes(100, 0x11));
}

TEST_F(VideoArchiveSoundTest, GapsAreFilledWithTheLastSampleDownTo2048)
{
    struct Case {
        const char* name;
        std::uint32_t gapMs;
        std::size_t firstSize;
        Bytes expectedFill;
    };
    // 100 ms is 1318 samples, so a record of 1000 samples leaves 318 missing and nothing is
    // filled. 1 s is 13183 samples, so a record of 4096 leaves 9087 missing. Of those, two
    // 4096-sample fills (8192 samples) repeat the last sample 0x33, and the remaining 895 are
    // dropped.
    const Case cases[] = {
        {"100 ms after 1000 samples: 318 missing, nothing filled", 100, 1000, {}},
        {"1 s after 4096 samples: two fills, 895 left out", 1000, 4096, Bytes(8192, 0x33)},
        {"1 ms apart: the first record is left out", 1, 500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFileBuilder file;
        const Bytes first = ramp(c.firstSize, 0x33);
        file.sound(5000, first).sound(5000 + c.gapMs, Bytes(7, 0x44));
        open(file.bytes);
        // The first record's 500 samples last far longer than the 1 ms before the next record, and
        // the expectation drops that record whole rather than cutting it.
        const Bytes written = c.gapMs == 1 ? Bytes{} : first;
        EXPECT_EQ(soundData(), concat({written, c.expectedFill, Bytes(7, 0x44)}));
        // Every case reopens the same fixture archive, so it is closed before the next open.
        archive_.close();
    }
}

TEST_F(VideoArchiveSoundTest, RecordsAreOrderedByCounterAndCutTo4096Samples)
{
    RecordingFileBuilder file;
    // The records are written out of counter order (1100, 1000, 1200). The data must come out as
    // 1000, 1100, 1200, with both 5000-sample records trimmed to their first 4096 samples.
    file.sound(1100, Bytes(5000, 0x22)).sound(1000, Bytes(200, 0x11)).sound(1200, Bytes(5000, 0x33));
    open(file.bytes);
    // 100 ms is 1318 samples: no fill after 200 or 4096 samples.
    EXPECT_EQ(soundData(), concat({Bytes(200, 0x11), Bytes(4096, 0x22), Bytes(4096, 0x33)}));
}

TEST_F(VideoArchiveSoundTest, UnreadableSoundBodyIsWrittenAsSilence)
{
    RecordingFileBuilder file;
    file.sound(1000, Bytes(4096, 0x22));
    file.bytes.resize(file.bytes.size() - 8192 + 64 + 100); // the file ends 100 samples in
    open(file.bytes);
    // The damaged record still takes its full 4096 samples: the 100 that could be read, then 3996
    // of silence.
    EXPECT_EQ(soundData(), concat({Bytes(100, 0x22), Bytes(3996, 0x80)}));
}

TEST_F(VideoArchiveSoundTest, SoundRecordTooShortForItsHeaderIsDropped)
{
    RecordingFileBuilder file;
    file.sound(1000, Bytes(100, 0x11));
    // Overwrites the 32-bit length field just past the first record's header with 40. After the
    // open, only the last sound record and the second picture remain.
    writeU32(file.record(0) + Header::Length, 40);
    // Its samples count as more than its body holds, so a further block is
    // expected and the next picture's first block is out of sequence.
    file.picture(0, 1).picture(1, 2).sound(1036 + 38, Bytes(10, 0x33));
    open(file.bytes);
    EXPECT_EQ(soundData(), Bytes(10, 0x33));
    EXPECT_EQ(slotTags(), (std::vector<int>{2}));
}

// Silence and gaps never exceed what the 30000-slot grid can show, one by
// one nor all together.
TEST_F(VideoArchiveSoundTest, HugeCounterGapsGiveABoundedSoundFile)
{
    // 30000 slots at 28 per second span 30000 * 1000 / 28 = 1,071,428 ms. At 13183 samples per
    // 1000 ms, that is 14,124,635 samples.
    const std::int64_t gridSamples = 1'071'428ll * 13183 / 1000; // 14,124,635
    // The bound on the whole sound data, 7 bytes above gridSamples.
    const std::int64_t maxBytes = 14'124'642;
    {
        SCOPED_TRACE("gap between two records");
        RecordingFileBuilder file;
        file.sound(0, Bytes(4096, 0x33)).sound(4'000'000'000u, Bytes(7, 0x44));
        open(file.bytes);
        const Bytes data = soundData();
        // The 4-billion counter gap is clamped to the grid span minus the 4096 samples already
        // written, then rounded down to whole 4096-sample fills. That gives (14,124,635 - 4096) /
        // 4096 = 3447 fills, or 14,118,912 bytes of 0x33.
        const std::int64_t filled = (gridSamples - 4096) / 4096 * 4096;
        ASSERT_EQ(static_cast<std::int64_t>(data.size()), 4096 + filled + 7);
        EXPECT_EQ(data[4096 + filled - 1], 0x33);
        EXPECT_EQ(data.back(), 0x44);
        const Bytes wav = wavFile();
        // Offset 40 holds the data chunk size and offset 4 the RIFF size, which is 36 more. Both
        // must match the bounded data.
        EXPECT_EQ(readU32LE(wav, 40), data.size());
        EXPECT_EQ(readU32LE(wav, 4), data.size() + 36);
        archive_.close();
    }
    {
        SCOPED_TRACE("lead silence: the samples after it are cut at the bound");
        RecordingFileBuilder file;
        RecordingWriter::PictureFields fields;
        fields.counter = 0;
        fields.numberA = 1;
        file.picture(fields, fixture::fakeJpeg(100)).sound(4'000'000'000u, Bytes(10, 0x44));
        open(file.bytes);
        const Bytes data = soundData();
        // The lead silence takes the full grid span, so only maxBytes - gridSamples = 7 of the 10
        // samples of 0x44 fit.
        ASSERT_EQ(static_cast<std::int64_t>(data.size()), maxBytes);
        EXPECT_EQ(data[gridSamples - 1], 0x80);
        EXPECT_EQ(Bytes(data.begin() + gridSamples, data.end()), Bytes(maxBytes - gridSamples, 0x44));
        EXPECT_EQ(slotTags(), (std::vector<int>{1}));
        archive_.close();
    }
    {
        // A small damaged file whose many gaps, each within the grid, would
        // add up to gigabytes of sound.
        SCOPED_TRACE("many gaps");
        RecordingFileBuilder file;
        // Each step of 1,071,000 ms is just under the grid span, so no single gap is clamped. Only
        // the overall bound keeps 160 such gaps from adding up to about 160 times 14 million
        // samples.
        for (std::uint32_t i = 0; i < 160; ++i)
            file.sound(i * 1'071'000u, Bytes(4096, static_cast<std::uint8_t>(i)));
        open(file.bytes);
        const Bytes wav = wavFile();
        ASSERT_EQ(static_cast<std::int64_t>(wav.size()), 44 + maxBytes);
        EXPECT_EQ(readU32LE(wav, 40), maxBytes);
        EXPECT_EQ(readU32LE(wav, 4), maxBytes + 36);
        EXPECT_EQ(wav[44 + 4096], 0x00); // the first record's last sample fills its gap
        EXPECT_EQ(wav.back(), 0x01);     // the second record's fill is cut at the bound
    }
}

// While it lives, writing past `bytes` into any file fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current limits are saved whole so the destructor can restore them, and only rlim_cur
        // is lowered while rlim_max stays as it was. SIGXFSZ is ignored first because by default a
        // write past the soft limit kills the process. With the signal ignored, the write fails
        // with EFBIG instead.
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is raised before the old handler comes back. Otherwise a write could still
        // meet the low limit while a handler that terminates is already in place.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the saved limit and handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(VideoArchiveSoundTest, FullDiskEndsTheSoundAndTheHeaderSaysWhatIsThere)
{
    RecordingFileBuilder file;
    file.picture(0, 1).sound(2038, Bytes(100, 0x11)).picture(1, 2);
    fixture::writeFile(dataPath(), file.bytes);
    {
        // The limit covers only the open, which is when the sound file is written. The checks
        // below read that file afterwards.
        const FileSizeLimit limit(10'000);
        archive_.open(dataPath(), progress_);
    }
    EXPECT_EQ(slotTags(), (std::vector<int>{1, 2}));
    const Bytes wav = wavFile();
    // Writing stopped at exactly 10,000 bytes, and the header was rewritten to match: 9956 data
    // bytes and a RIFF size of 9992.
    ASSERT_EQ(wav.size(), 10'000u);
    EXPECT_EQ(readU32LE(wav, 40), 10'000u - 44);
    EXPECT_EQ(readU32LE(wav, 4), 10'000u - 8);
}

TEST_F(VideoArchiveSoundTest, WithoutATemporaryFileTheRecordingOpensSilently)
{
    // TMPDIR points to a folder that does not exist, so the temporary sound file cannot be
    // created.
    qputenv("TMPDIR", QFile::encodeName(files_.file("no-such-folder")));
    RecordingFileBuilder file;
    file.picture(0, 1).sound(1000, Bytes(10, 0x11)).picture(1, 2);
    open(file.bytes);
    EXPECT_EQ(progress_.warnings, QStringList{resourceText(TextId::SoundRestoreFailed)});
    EXPECT_TRUE(archive_.soundFilePath().isEmpty());
    EXPECT_EQ(slotTags(), (std::vector<int>{1, 2}));

    RecordingFileBuilder soundOnly;
    soundOnly.sound(1000, Bytes(10, 0x11));
    // With pictures present, the open goes on without sound and only warns. A recording made of
    // sound alone has nothing left to show and is refused.
    EXPECT_THROW(open(soundOnly.bytes), VideoArchiveException);
}

// The sound file never has a name in the temporary folder: nothing is left
// there however the program ends. It is reached through the archive while
// the recording is open, and only then.
TEST_F(VideoArchiveSoundTest, TheSoundFileHasNoNameAndLivesWhileTheRecordingIsOpen)
{
    RecordingFileBuilder file;
    file.picture(0, 1).sound(1000, Bytes(10, 0x11));
    open(file.bytes);
    // The temporary folder holds no sound file even while the recording is open and its sound can
    // be read.
    EXPECT_TRUE(leftoverSoundFiles().isEmpty()) << leftoverSoundFiles().join(',').toStdString();
    EXPECT_EQ(soundData(), Bytes(10, 0x11));
    const QString path = archive_.soundFilePath();
    archive_.close();
    EXPECT_TRUE(archive_.soundFilePath().isEmpty());
    // After close the archive reports no path, and the path it gave before no longer exists.
    EXPECT_FALSE(QFile::exists(path));
}

// Killed in the middle of reading a file, the program leaves nothing behind.
TEST_F(VideoArchiveSoundTest, NoSoundFileSurvivesSigkill)
{
    struct KillOnFirstRecord : ILoadingProgress {
        void showLoadingProgress(int) override {}
        // The first pumpEvents call during the open kills the process outright, so no destructor
        // or cleanup code runs.
        void pumpEvents() override { ::raise(SIGKILL); }
        void showWarning(const QString&) override {}
    };
    RecordingFileBuilder file;
    file.picture(0, 1).sound(1000, Bytes(10, 0x11));
    fixture::writeFile(dataPath(), file.bytes);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens the recording and dies inside open. _exit is reached only if pumpEvents is
    // never called, and then the parent's signal check fails. Calling _exit skips the test
    // framework's exit handlers in the forked copy.
    if (child == 0) {
        KillOnFirstRecord progress;
        VideoArchive archive;
        archive.open(dataPath(), progress);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died by SIGKILL rather than returned, or the leftover check below proves
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(leftoverSoundFiles().isEmpty()) << leftoverSoundFiles().join(',').toStdString();
}

} // namespace
