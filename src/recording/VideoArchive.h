// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/Image.h"
#include "imaging/ShownPicture.h"
#include "recording/FrameRecord.h"
#include "recording/SlotGrid.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ILoadingProgress;
class WaveWriter;
struct WalkedRecords;

// One recording data file, indexed: up to 30000 slots on a grid of 28 per
// second, each pointing to a picture's description, plus the recording's
// sound written to a temporary WAV file. Opening walks the records
// (walkRecords), rebuilds the sound (SoundTrackBuilder) and lays the
// pictures on the grid (SlotGrid).
//
// open and close run on the UI thread, readFrame on the loader's worker; the
// loader's lock keeps them apart.
class VideoArchive {
public:
    VideoArchive();
    VideoArchive(const VideoArchive&) = delete;
    VideoArchive& operator=(const VideoArchive&) = delete;
    virtual ~VideoArchive();

    // Closes what was open, then indexes the file. Raises VideoArchiveException
    // (5510) when the file cannot be read as a recording; the archive is then
    // closed.
    void open(const QString& path, ILoadingProgress& progress);

    // Releases the data file and every slot and frees the temporary WAV.
    void close();

    // Closes what was open and takes over everything `other` holds (the data
    // file, the slots, the sound file), leaving `other` closed. Reads nothing.
    void takeOver(VideoArchive& other);

    // The decoded picture of a slot, or null; with `shown`, also the picture
    // as shown (see decodeJpeg). Never raises.
    std::unique_ptr<Image> readFrame(int index, ShownCopy* shown = nullptr) const;
    // The JPEG that readFrame decodes, byte for byte: the stored picture with
    // its payload marker replaced by the JPEG start bytes. Empty when the
    // slot yields no picture. Never raises.
    std::vector<std::uint8_t> readJpeg(int index) const;

    bool isOpen() const { return dataFile_ >= 0; }
    int slotCount() const { return slotCount_; }
    const FrameRecord* slotAt(int index) const;
    // The start of the recording: the date-time in the file header, when the
    // recorder began the file (0 when it names no real date-time). It is what
    // dates the file in the catalogue and a clip's "recordingStart".
    std::int64_t startTime() const { return startTime_; }
    std::int64_t startCounter() const { return startCounter_; }
    std::uint32_t recordingId() const { return recordingId_; }
    // When the first and the last picture on the grid were taken (their own
    // date-times; 0 without any): what the pictures show, which may lie a
    // little after startTime() or differ from it on a damaged file.
    std::int64_t firstFrameTime() const { return firstFrameTime_; }
    std::int64_t lastFrameTime() const { return lastFrameTime_; }
    // A path that opens the temporary WAV while the archive is open (it has
    // no name of its own); empty without sound.
    const QString& soundFilePath() const { return soundFilePath_; }

private:
    void layOut(WalkedRecords& walked, WaveWriter* sound, ILoadingProgress& progress);
    bool createSoundFile(WaveWriter& writer);
    void closeSoundFile();

    std::int64_t startTime_ = 0;
    std::int64_t startCounter_ = 0;
    std::uint32_t recordingId_ = 0;
    int dataFile_ = -1;
    int slotCount_ = 0;
    std::int64_t firstFrameTime_ = 0;
    std::int64_t lastFrameTime_ = 0;
    int soundFile_ = -1;
    QString soundFilePath_;
    SlotGrid::Slots slots_;
};
