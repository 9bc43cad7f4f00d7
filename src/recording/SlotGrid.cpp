// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/SlotGrid.h"

#include <algorithm>

using namespace RecordingFormat;

namespace {

// Places the pictures; marks in `placed` the slots that hold one of their
// own. Returns the slot count.
int placePictures(std::vector<std::unique_ptr<FrameRecord>>& pictures, double firstCounter, double offsetMs,
                  SlotGrid::Slots& table, std::vector<bool>& placed)
{
    int count = 0;
    for (auto& picture : pictures) {
        // Positions are measured in slot periods from the earliest picture. At 28 slots per
        // second, a picture 100 ms after the first, with no offset, lands at 2.8 and goes to slot
        // 2.
        const double position = (static_cast<double>(picture->counter) - firstCounter + offsetMs) / kSlotPeriodMs;
        // The lower bound of -1 lets small negative positions truncate to slot 0. Stopping below
        // kMaxSlots - 1 keeps s + 1 a valid index for the fallback.
        if (position <= -1.0 || position >= kMaxSlots - 1)
            continue; // truncated toward zero, outside slots 0..29998
        const int s = static_cast<int>(position);
        if (!table[s]) {
            table[s] = std::move(picture);
            placed[s] = true;
        } else if (!table[s + 1]) {
            table[s + 1] = std::move(picture);
            placed[s + 1] = true;
        } else if (picture->eventMark == kEventMark) {
            table[s]->eventMark = kEventMark;
        }
        // The count follows s, not the slot the picture went to, and a picture left behind still
        // raises it.
        count = std::max(count, s + 1);
    }
    return count;
}

// Empty slots take a copy of the nearest placed picture before them, or,
// before the first picture, after them; copies carry no event mark.
void fillGaps(SlotGrid::Slots& table, int count, const std::vector<bool>& placed)
{
    const auto copyOf = [&table](int source) {
        // Each gap gets its own copy, so every slot owns its record. Clearing the mark means an
        // event is found only at its real picture.
        auto copy = std::make_unique<FrameRecord>(*table[source]);
        copy->eventMark = 0;
        return copy;
    };
    int source = -1;
    for (int i = 0; i < count; ++i) {
        if (placed[i])
            source = i;
        else if (source >= 0)
            table[i] = copyOf(source);
    }
    // With pictures at slots 2 and 5 and a count of 6, the forward pass fills 3 and 4 from 2, and
    // this pass fills only 0 and 1, also from 2.
    source = -1;
    for (int i = count - 1; i >= 0; --i) {
        if (placed[i])
            source = i;
        else if (!table[i] && source >= 0)
            table[i] = copyOf(source);
    }
}

enum class Walk { Forward, Backward };

// The time of the first of slots [0, count) met walking in `walk` that has
// one, or 0.
std::int64_t firstTime(const SlotGrid::Slots& table, int count, Walk walk)
{
    for (int n = 0; n < count; ++n) {
        const int i = walk == Walk::Forward ? n : count - 1 - n;
        // A time of 0 means none, so such slots are passed over.
        if (table[i] && table[i]->time != 0)
            return table[i]->time;
    }
    return 0;
}

} // namespace

SlotGrid::Laid SlotGrid::lay(std::vector<std::unique_ptr<FrameRecord>>& pictures, double firstCounter,
                             double offsetMs, Slots& slots)
{
    std::vector<bool> placed(kMaxSlots, false);
    Laid laid;
    laid.slotCount = placePictures(pictures, firstCounter, offsetMs, slots, placed);
    fillGaps(slots, laid.slotCount, placed);
    // Times are read after filling, so a copy carries its source's time into the first or last
    // slot.
    laid.firstFrameTime = firstTime(slots, laid.slotCount, Walk::Forward);
    laid.lastFrameTime = firstTime(slots, laid.slotCount, Walk::Backward);
    return laid;
}

double SlotGrid::soundAlignmentMs(double firstCounter, const std::vector<std::unique_ptr<FrameRecord>>& sounds)
{
    if (sounds.empty())
        return 0.0;
    const auto firstSound = std::min_element(sounds.begin(), sounds.end(),
                                             [](const auto& a, const auto& b) { return a->counter < b->counter; });
    // With the earliest picture at 1000 and a 38 ms lead, a first sound at 900 gives 1000 - 938 =
    // 62 ms. One at 980 gives -18, which is kept at 0.
    return std::max(0.0, firstCounter - static_cast<double>((*firstSound)->counter + kSoundLeadMs));
}

std::optional<double> SlotGrid::firstCounter(const std::vector<std::unique_ptr<FrameRecord>>& pictures)
{
    if (pictures.empty())
        return std::nullopt;
    // The earliest counter is searched for rather than taken from the front, since the order of
    // pictures is not assumed.
    const auto earliest = std::min_element(pictures.begin(), pictures.end(),
                                           [](const auto& a, const auto& b) { return a->counter < b->counter; });
    return static_cast<double>((*earliest)->counter);
}
