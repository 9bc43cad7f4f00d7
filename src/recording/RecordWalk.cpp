/*
 * Walks one data file record by record to build its index. readFileHeader must run first: it sets
 * the start counter and recording id that every later record is checked against. readRecords then
 * reads each 64-byte header together with the next 16 body bytes and hands it to nextRecord.
 * nextRecord searches for the signature when the body lacks it and the record is not sound, stops
 * at another recording's id, and otherwise starts a record or appends a later block to the last
 * picture. expectedBlock_ carries the block number the next header must bear. A picture stays only
 * once its last block ends in the end marker.
 */
#include "recording/RecordWalk.h"

#include "errors/Exception.h"
#include "recording/FileAccess.h"
#include "recording/ILoadingProgress.h"
#include "recording/PictureBlocks.h"
#include "recording/RecordingFormat.h"
#include "text/TextTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace RecordingFormat;

namespace {

// The 64 bytes of a record header and the 16 body bytes after it, read at
// once.
struct RecordHead {
    std::uint8_t bytes[kRecordHeaderSize + kPayloadMarkerSize];
    const std::uint8_t* raw() const { return bytes; }
    const std::uint8_t* peek() const { return bytes + kRecordHeaderSize; }

    std::uint32_t length() const { return readU32(raw() + Header::Length); }
    std::uint32_t counter() const { return readU32(raw() + Header::Counter); }
    std::uint32_t dataSize() const { return readU32(raw() + Header::DataSize); }
    std::uint8_t type() const { return raw()[Header::Type]; }
    int block() const { return raw()[Header::Block]; }
    std::uint32_t recordingId() const { return readU32(raw() + Header::RecordingId); }
    // The signature follows the two version bytes, as payloadMarker lays it out.
    bool peekHasSignature() const { return std::equal(kSignature.begin(), kSignature.end(), peek() + 2); }
    // A length below the header's own size cannot hold a body.
    bool lengthHoldsHeader() const { return length() >= kRecordHeaderSize && static_cast<std::int32_t>(length()) > 0; }
    // Where the reader goes when it skips the body: never backwards.
    std::int64_t bodyEnd(std::int64_t bodyStart) const
    {
        // With a length of 64 or less the body is taken as empty, so the position never moves
        // back.
        return length() > kRecordHeaderSize ? bodyStart + length() - kRecordHeaderSize : bodyStart;
    }
};

void fillPictureFields(FrameRecord& r, const std::uint8_t* raw)
{
    // The 16 bits are read as signed, so 0xF000 gives -4096 * kGPerUnit, about -1.0.
    const auto g = [raw](int at) { return static_cast<std::int16_t>(readU16(raw + at)) * kGPerUnit; };
    r.eventMark = raw[Header::EventMark];
    r.kindDigit = raw[Header::KindDigit];
    r.gX = g(Header::GX);
    r.gY = g(Header::GY);
    r.gZ = g(Header::GZ);
    // For example, components 1.5, 1.5 and 0 give 2.12, which is capped to 2.0.
    r.gMagnitude = std::min(std::sqrt(r.gX * r.gX + r.gY * r.gY + r.gZ * r.gZ), kMaxGMagnitude);
    r.speed = static_cast<std::int32_t>(std::min<std::int64_t>(decodeBcd(raw + Header::Speed, 2), kMaxSpeed));
    // pictureNumber takes only the first two BCD bytes of the field that numberA reads whole:
    // bytes 12 34 56 78 give 1234 and 12345678.
    r.pictureNumber = static_cast<std::int32_t>(decodeBcd(raw + Header::NumberA, 2));
    r.numberA = static_cast<std::int32_t>(decodeBcd(raw + Header::NumberA, 4));
    r.numberB = static_cast<std::int32_t>(decodeBcd(raw + Header::NumberB, 4));
}

[[noreturn]] void throwCannotRead()
{
    throw VideoArchiveException(resourceText(TextId::CannotReadData));
}

// The walk over one file's records, one record at a time.
class RecordWalk {
public:
    RecordWalk(WalkedRecords& found, ILoadingProgress& progress, int fd, std::int64_t fileSize, bool withSound)
        : found_(found), progress_(progress), fd_(fd), fileSize_(fileSize), withSound_(withSound)
    {
    }

    void readFileHeader()
    {
        std::uint8_t h[kFileHeaderReadSize];
        if (!readFully(fd_, 0, h, sizeof h))
            throwCannotRead();
        // An invalid header date becomes 0; pictures before the first valid picture date take this
        // start time.
        found_.startTime = bcdDateTime(h + FileHeader::DateTime).value_or(0);
        found_.startCounter = readU32(h + FileHeader::StartCounter);
        found_.recordingId = readU32(h + FileHeader::RecordingId);
        lastValidTime_ = found_.startTime;
    }

    void readRecords()
    {
        std::int64_t position = kFileHeaderSize;
        while (found_.sounds.size() < kMaxSoundRecords) {
            reportProgress(position);
            progress_.pumpEvents();
            RecordHead head;
            if (!readFully(fd_, position, head.bytes, sizeof head.bytes))
                break;
            // From here on, position is the body start, which the handlers measure from.
            position += kRecordHeaderSize;
            const std::optional<std::int64_t> next = nextRecord(head, position);
            if (!next)
                break;
            position = *next;
            // The limit is checked after the record is handled, so the picture that reaches it is
            // kept and the walk then ends.
            if (found_.pictures.size() >= kMaxPictures)
                break;
        }
        dropIncompletePicture();
    }

private:
    // Handles the record whose header was just read (the position is right
    // after it) and gives the position of the next one, or nothing to stop.
    std::optional<std::int64_t> nextRecord(const RecordHead& head, std::int64_t position)
    {
        if (!head.peekHasSignature() && head.type() != kTypeSound)
            return searchSignature(position);
        // A record of another recording ends the walk; a half-read picture cannot be finished.
        if (head.recordingId() != found_.recordingId) {
            dropIncompletePicture();
            return std::nullopt;
        }
        // When the block number is out of sequence, the partial picture is dropped, this record's
        // body is skipped and the next record must start afresh.
        if (head.block() != expectedBlock_) {
            expectedBlock_ = 1;
            dropIncompletePicture();
            return head.bodyEnd(position);
        }
        if (head.block() >= 2 && head.type() == kTypeVideo)
            return continuePicture(head, position);
        return startRecord(head, position);
    }

    // A later block of the last picture.
    std::optional<std::int64_t> continuePicture(const RecordHead& head, std::int64_t position)
    {
        const std::int64_t bodyEnd = head.bodyEnd(position);
        if (found_.pictures.empty() || found_.pictures.back()->complete)
            return bodyEnd;
        FrameRecord& picture = *found_.pictures.back();
        if (picture.blockCount >= kMaxBlocks) {
            found_.pictures.pop_back();
            expectedBlock_ = 1;
            return bodyEnd;
        }
        // The position stored is just after this block's header, where readPictureBytes adds the
        // 16 leading bytes.
        picture.blockPositions[picture.blockCount++] = position;
        const std::int64_t blocks = picture.blockCount;
        const std::int64_t size = pictureSize(picture);
        // For example, a size of 10000 with 2 blocks gives 16240 >= 10000, so the picture ends
        // here, at end = 10000 - 16224 + 8112 = 1888. With a size of 20000 a third block is
        // expected.
        if (size > blocks * kLaterBlockPicture + kPayloadMarkerSize) {
            ++expectedBlock_;
            return bodyEnd;
        }
        // The picture ends in this block, `end` bytes after its header.
        const std::int64_t end = size - blocks * kLaterBlockPicture + kLaterBlockPicture;
        // The end must fall past the 16 leading bytes and inside this record's body; otherwise the
        // picture is discarded.
        if (end < kPayloadMarkerSize + 1 || end > static_cast<std::int64_t>(head.length()) - kRecordHeaderSize) {
            found_.pictures.pop_back(); // the expected block stays: the next first block is out of sequence
            return bodyEnd;
        }
        std::uint8_t tail[5];
        // A failed read of the last five bytes stops the whole walk.
        if (!readPictureBytes(fd_, picture, size - 5, 5, tail))
            return std::nullopt;
        if (endsWithEndOfImage(tail)) {
            picture.complete = true;
            expectedBlock_ = 1;
        } else {
            found_.pictures.pop_back();
        }
        return bodyEnd;
    }

    // Checking byte pairs at offsets 0..3 allows up to three bytes after the FF D9 pair.
    static bool endsWithEndOfImage(const std::uint8_t* tail)
    {
        for (int i = 0; i < 4; ++i)
            if (tail[i] == 0xFF && tail[i + 1] == 0xD9)
                return true;
        return false;
    }

    // A record that starts something: a picture's first block, a sound
    // record, or a record of another type (dropped where it stands).
    std::optional<std::int64_t> startRecord(const RecordHead& head, std::int64_t position)
    {
        auto record = std::make_unique<FrameRecord>();
        record->blockPositions[0] = position;
        record->blockCount = 1;
        record->recordLength = static_cast<std::int32_t>(head.length());
        record->counter = unwrapCounter(head.counter(), found_.startCounter);
        record->dataSize = static_cast<std::int32_t>(head.dataSize());
        record->recordType = head.type();
        record->blockNumber = head.block();
        record->recordingId = head.recordingId();
        // For example, a length of 8192 leaves a 8128-byte body: a dataSize of 8000 is complete,
        // while 10000 is not and makes block 2 expected.
        record->complete = static_cast<std::int64_t>(head.length()) - kRecordHeaderSize >=
                           static_cast<std::int64_t>(head.dataSize());
        if (!record->complete)
            ++expectedBlock_;

        if (head.type() == kTypeVideo)
            return startPicture(head, position, std::move(record));
        if (head.type() == kTypeSound) {
            if (!withSound_)
                return head.bodyEnd(position);
            // A length shorter than the header skips nothing: the next header is read right at the
            // body start.
            if (!head.lengthHoldsHeader())
                return position;
            found_.sounds.push_back(std::move(record));
            return position + head.length() - kRecordHeaderSize;
        }
        // Records of other types are not stored; reading resumes right after their header.
        return position;
    }

    std::optional<std::int64_t> startPicture(const RecordHead& head, std::int64_t position,
                                             std::unique_ptr<FrameRecord> picture)
    {
        // Only the first picture is checked against the data version; a mismatch fails the whole
        // file.
        if (!pictureSeen_) {
            const Version version = dataVersion();
            if (head.peek()[0] != version.major || head.peek()[1] != version.minor)
                throwCannotRead();
            pictureSeen_ = true;
        }
        fillPictureFields(*picture, head.raw());
        // An invalid picture date keeps the last valid time; the cache skips conversion while the
        // bytes repeat.
        if (const auto time = pictureDates_.convert(head.raw() + Header::DateTime))
            lastValidTime_ = *time;
        picture->time = lastValidTime_;
        // The limit is 8128 + 9 * 8112 = 81136 bytes.
        if (head.dataSize() > kMaxPictureSize) { // more blocks than a record can list
            expectedBlock_ = 1;
            return head.bodyEnd(position);
        }
        if (!head.lengthHoldsHeader()) {
            expectedBlock_ = 1;
            return position;
        }
        found_.pictures.push_back(std::move(picture));
        return position + head.length() - kRecordHeaderSize;
    }

    void dropIncompletePicture()
    {
        if (!found_.pictures.empty() && !found_.pictures.back()->complete)
            found_.pictures.pop_back();
    }

    // The record whose first body bytes hold the next signature, or nothing.
    std::optional<std::int64_t> searchSignature(std::int64_t from)
    {
        searchWindow_.resize(kSignatureSearchWindow);
        // The window is reused across searches, so only the first search allocates.
        const std::size_t got = readAt(fd_, from, searchWindow_.data(), searchWindow_.size());
        if (got < kSignature.size())
            return std::nullopt;
        const auto end = searchWindow_.begin() + static_cast<std::ptrdiff_t>(got);
        const auto hit = std::search(searchWindow_.begin(), end,
                                     std::boyer_moore_horspool_searcher(kSignature.begin(), kSignature.end()));
        if (hit == end)
            return std::nullopt;
        // A hit at offset k means the signature starts 2 bytes into a body whose header lies 64
        // bytes earlier, so the next header is at from + k - 66.
        return from + (hit - searchWindow_.begin()) - kRecordHeaderSize - 2;
    }

    void reportProgress(std::int64_t position)
    {
        const std::int64_t eighth = fileSize_ / 8;
        // Each call advances at most one step. For example, with a fileSize of 800, position 250
        // raises the step from 0 to 1 and shows 20.
        if (eighth > 0 && position / eighth != progressStep_) {
            ++progressStep_;
            progress_.showLoadingProgress(static_cast<int>(10 * progressStep_ + 10));
        }
    }

    WalkedRecords& found_;
    ILoadingProgress& progress_;
    const int fd_;
    const std::int64_t fileSize_;
    const bool withSound_;

    // A value of 1 means the next record must start something; higher values name the next block
    // of an unfinished record.
    int expectedBlock_ = 1;
    bool pictureSeen_ = false;
    std::int64_t progressStep_ = 0;
    std::int64_t lastValidTime_ = 0;
    BcdDateTimeCache pictureDates_;
    std::vector<std::uint8_t> searchWindow_;
};

} // namespace

WalkedRecords walkRecords(int fd, std::int64_t fileSize, bool withSound, ILoadingProgress& progress)
{
    WalkedRecords found;
    RecordWalk walk(found, progress, fd, fileSize, withSound);
    // The header must be read before the records, because they are checked against its id and
    // counter.
    walk.readFileHeader();
    walk.readRecords();
    return found;
}
