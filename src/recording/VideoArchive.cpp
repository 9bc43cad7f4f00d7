// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/VideoArchive.h"

#include "errors/Exception.h"
#include "imaging/ImageCodecs.h"
#include "recording/FileAccess.h"
#include "recording/ILoadingProgress.h"
#include "recording/PictureBlocks.h"
#include "recording/RecordWalk.h"
#include "recording/RecordingFormat.h"
#include "recording/SoundTrackBuilder.h"
#include "recording/WaveFile.h"
#include "text/TextTable.h"

#include <algorithm>
#include <unistd.h>
#include <utility>

using namespace RecordingFormat;

namespace {

// Records longer than this are not read back as pictures.
constexpr std::int32_t kMaxRecordLength = 1'048'576;

[[noreturn]] void throwCannotRead()
{
    throw VideoArchiveException(resourceText(TextId::CannotReadData));
}

} // namespace

VideoArchive::VideoArchive() = default;

VideoArchive::~VideoArchive()
{
    // Closing releases both descriptors, so neither file outlives the archive.
    close();
}

void VideoArchive::open(const QString& path, ILoadingProgress& progress)
{
    // Closing first means a failed open never leaves the previous recording in place.
    close();
    try {
        std::int64_t fileSize = 0;
        // Anything but a regular file, or a path that cannot be opened, gives -1 and raises the
        // shared read error.
        dataFile_ = openRegularFile(path, &fileSize);
        if (dataFile_ < 0)
            throwCannotRead();
        WaveWriter sound;
        const bool withSound = createSoundFile(sound);
        // Without a sound file, loading goes on after a warning; the walk and layOut are told
        // there is no sound.
        if (!withSound)
            progress.showWarning(resourceText(TextId::SoundRestoreFailed));
        WalkedRecords walked = walkRecords(dataFile_, fileSize, withSound, progress);
        startTime_ = walked.startTime;
        startCounter_ = walked.startCounter;
        recordingId_ = walked.recordingId;
        layOut(walked, withSound ? &sound : nullptr, progress);
    } catch (...) {
        close();
        throw;
    }
}

// The sound track and the grid from what the walk found. The pictures move
// later by as much as the first sound record comes late (the recorder starts
// its sound 38 ms ahead of the pictures), so that both start together.
void VideoArchive::layOut(WalkedRecords& walked, WaveWriter* sound, ILoadingProgress& progress)
{
    progress.showLoadingProgress(90);
    // The sound builder needs the sounds in counter order; the stable sort keeps file order among
    // equal counters.
    std::stable_sort(walked.sounds.begin(), walked.sounds.end(),
                     [](const auto& a, const auto& b) { return a->counter < b->counter; });
    const std::optional<double> firstCounter = SlotGrid::firstCounter(walked.pictures);
    if (sound) {
        // The sound is written before the empty check below, and it uses the first picture counter
        // to size its leading silence.
        SoundTrackBuilder(dataFile_, *sound).write(walked.sounds, firstCounter);
        sound->finish();
    }
    // A recording with sound but no pictures is accepted, with no slots.
    if (walked.pictures.empty() && walked.sounds.empty())
        throwCannotRead();
    if (firstCounter) {
        const double offset = SlotGrid::soundAlignmentMs(*firstCounter, walked.sounds);
        // lay moves the pictures out of walked into slots_.
        const SlotGrid::Laid laid = SlotGrid::lay(walked.pictures, *firstCounter, offset, slots_);
        slotCount_ = laid.slotCount;
        firstFrameTime_ = laid.firstFrameTime;
        lastFrameTime_ = laid.lastFrameTime;
    }
    progress.showLoadingProgress(100);
}

// The sound file has no name in any folder: what is left of it when the
// program ends in any way is freed with its descriptor. The sound player
// opens it again through the descriptor's path.
bool VideoArchive::createSoundFile(WaveWriter& writer)
{
    soundFile_ = createUnnamedTemporaryFile();
    // On failure the descriptor is closed and the path cleared, so no partly made sound file is
    // left.
    if (soundFile_ < 0 || !writer.begin(soundFile_)) {
        closeSoundFile();
        return false;
    }
    soundFilePath_ = descriptorPath(soundFile_);
    return true;
}

void VideoArchive::closeSoundFile()
{
    if (soundFile_ >= 0) {
        ::close(soundFile_);
        soundFile_ = -1;
    }
    soundFilePath_.clear();
}

void VideoArchive::close()
{
    if (dataFile_ >= 0) {
        ::close(dataFile_);
        dataFile_ = -1;
    }
    for (auto& slot : slots_)
        slot.reset();
    slotCount_ = 0;
    startTime_ = 0;
    startCounter_ = 0;
    recordingId_ = 0;
    firstFrameTime_ = 0;
    lastFrameTime_ = 0;
    closeSoundFile();
}

void VideoArchive::takeOver(VideoArchive& other)
{
    // Without this check, close() would wipe the very data being taken over.
    if (&other == this)
        return;
    close();
    startTime_ = other.startTime_;
    startCounter_ = other.startCounter_;
    recordingId_ = other.recordingId_;
    // Exchanging leaves -1 in other, so other.close() below does not close descriptors this
    // archive now holds.
    dataFile_ = std::exchange(other.dataFile_, -1);
    slotCount_ = other.slotCount_;
    firstFrameTime_ = other.firstFrameTime_;
    lastFrameTime_ = other.lastFrameTime_;
    soundFile_ = std::exchange(other.soundFile_, -1);
    soundFilePath_ = other.soundFilePath_;
    // This archive's slots are empty after close(), so the swap hands other empty slots.
    slots_.swap(other.slots_);
    other.close();
}

const FrameRecord* VideoArchive::slotAt(int index) const
{
    // Indexes are bounded by slotCount_, not by the array size.
    if (index < 0 || index >= slotCount_)
        return nullptr;
    return slots_[index].get();
}

std::vector<std::uint8_t> VideoArchive::readJpeg(int index) const
{
    const FrameRecord* picture = isOpen() ? slotAt(index) : nullptr;
    // The length bounds reject records too short to hold a picture or too long to read back.
    if (!picture || picture->recordLength <= 16 || picture->recordLength > kMaxRecordLength)
        return {};
    const std::uint32_t size = pictureSize(*picture);
    // Requiring at least the marker's size keeps the comparison below within data.
    if (size < kPayloadMarkerSize || size > kMaxPictureSize)
        return {};
    std::vector<std::uint8_t> data(size);
    if (!readPictureBytes(dataFile_, *picture, 0, size, data.data()))
        return {};
    const auto marker = payloadMarker();
    if (!std::equal(marker.begin(), marker.end(), data.begin()))
        return {};
    // The marker is replaced by the JPEG start bytes; the bytes after it are returned as stored.
    std::copy(kJpegStartBytes.begin(), kJpegStartBytes.end(), data.begin());
    return data;
}

std::unique_ptr<Image> VideoArchive::readFrame(int index, ShownCopy* shown) const
{
    const std::vector<std::uint8_t> jpeg = readJpeg(index);
    if (jpeg.empty())
        return nullptr;
    return decodeJpeg(jpeg.data(), jpeg.size(), shown);
}
