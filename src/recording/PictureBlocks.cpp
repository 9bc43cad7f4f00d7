/*
 * Reads stored picture bytes by mapping picture offsets onto the block positions recorded in a
 * FrameRecord, doing one contiguous read per block touched.
 */
#include "recording/PictureBlocks.h"

#include "recording/FileAccess.h"
#include "recording/RecordingFormat.h"

#include <algorithm>

using namespace RecordingFormat;

bool readFully(int fd, std::int64_t position, void* buffer, std::size_t count)
{
    return position >= 0 && readAt(fd, position, buffer, count) == count;
}

bool readPictureBytes(int fd, const FrameRecord& picture, std::int64_t first, std::int64_t count,
                      std::uint8_t* out)
{
    while (count > 0) {
        int block = 0;
        std::int64_t inBlock = first;
        std::int64_t blockSize = kFirstBlockBody;
        std::int64_t bodyOffset = 0;
        // For example, first = 10000 gives later = 1872, so block 1 and inBlock 1872, read after
        // block 1's 16 leading bytes.
        if (first >= kFirstBlockBody) {
            const std::int64_t later = first - kFirstBlockBody;
            block = 1 + static_cast<int>(later / kLaterBlockPicture);
            inBlock = later % kLaterBlockPicture;
            blockSize = kLaterBlockPicture;
            bodyOffset = kPayloadMarkerSize;
        }
        if (block >= picture.blockCount || block >= kMaxBlocks)
            return false;
        // The run stops at the block's end, so the next pass continues at offset 0 of the
        // following block.
        const std::int64_t run = std::min(count, blockSize - inBlock);
        if (!readFully(fd, picture.blockPositions[block] + bodyOffset + inBlock, out,
                       static_cast<std::size_t>(run)))
            return false;
        out += run;
        first += run;
        count -= run;
    }
    return true;
}
