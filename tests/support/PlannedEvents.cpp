// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PlannedEvents.h"

namespace fixture {

GridRecording plannedRecording(const PlannedFile& file)
{
    GridRecording grid;
    grid.pictures = kPlannedPictures;
    grid.header.start = file.start;
    grid.sound = file.sound;
    // The integer division adds whole seconds only, so the pictures within one second share a
    // date-time.
    grid.dateTime = [start = file.start](int i) {
        RecordingFormat::LocalDateTime t = start;
        t.second += i / RecordingFormat::kSlotsPerSecond;
        return t;
    };
    // Only the keys feed the event mark; the G values reach the file through the telemetry
    // callback below.
    for (const auto& [picture, g] : file.marked)
        grid.marked.insert(picture);
    grid.telemetry = [marked = file.marked](int i, RecordingWriter::PictureFields& fields) {
        fields.speed = 30 + i;
        const auto g = marked.find(i);
        fields.gX = g == marked.end() ? 100 : g->second;
    };
    return grid;
}

} // namespace fixture
