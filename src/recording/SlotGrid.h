#pragma once

#include "recording/FrameRecord.h"
#include "recording/RecordingFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The grid of 28 slots per second that a recording plays on, and how its
// pictures are laid there: each by its counter into the slot it falls in (or
// the next, when that is taken), and every empty slot up to the last one
// used showing a copy of its neighbour.
class SlotGrid {
public:
    // Slots that share a picture hold equal copies, so each owns its record.
    using Slots = std::array<std::unique_ptr<FrameRecord>, RecordingFormat::kMaxSlots>;

    // What laying the pictures gave.
    struct Laid {
        int slotCount = 0;
        std::int64_t firstFrameTime = 0; // the first and last slots' own times (0: none)
        std::int64_t lastFrameTime = 0;
    };

    // Lays `pictures` (taken) on empty `slots`: picture p goes to slot
    // trunc((p.counter - firstCounter + offsetMs) / period); a third picture
    // for a slot only passes its event mark on. Empty slots take a copy of
    // the nearest picture before them (after them, before the first), copies
    // without the event mark.
    static Laid lay(std::vector<std::unique_ptr<FrameRecord>>& pictures, double firstCounter, double offsetMs,
                    Slots& slots);

    // How much later than their counters say the pictures go so that they
    // start together with the sound: the recorder starts its sound 38 ms
    // ahead of the pictures, and a first sound record that comes later than
    // that moves the pictures with it. 0 without sound.
    static double soundAlignmentMs(double firstCounter, const std::vector<std::unique_ptr<FrameRecord>>& sounds);

    // The earliest picture counter, nothing without pictures.
    static std::optional<double> firstCounter(const std::vector<std::unique_ptr<FrameRecord>>& pictures);
};
