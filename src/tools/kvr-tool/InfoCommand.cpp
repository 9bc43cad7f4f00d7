// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "ToolOutput.h"

#include "errors/Exception.h"
#include "recording/VideoArchive.h"
#include "recording/VideoInfo.h"
#include "recording/WaveFile.h"
#include "text/JsonWriter.h"

namespace {

// Gives 0 when the archive names no sound file or when WaveReader throws, so a missing or
// unreadable sound file still lets the report print.
std::int64_t soundBytes(const VideoArchive& archive)
{
    if (archive.soundFilePath().isEmpty())
        return 0;
    try {
        return WaveReader(archive.soundFilePath()).dataLength();
    } catch (const Exception&) {
        return 0;
    }
}

// Integer fields are widened to int64 for JsonWriter; the G values are passed as they are.
void writeSlot(JsonWriter& json, const FrameRecord& r)
{
    json.beginObject()
        .field("kindDigit", std::int64_t{r.kindDigit})
        .field("pictureNumber", std::int64_t{r.pictureNumber})
        .field("time", std::int64_t{r.time})
        .field("gX", r.gX)
        .field("gY", r.gY)
        .field("gZ", r.gZ)
        .field("gMagnitude", r.gMagnitude)
        .field("speed", std::int64_t{r.speed})
        .field("numberA", std::int64_t{r.numberA})
        .field("numberB", std::int64_t{r.numberB})
        .field("eventMark", std::int64_t{r.eventMark})
        .field("recordLength", std::int64_t{r.recordLength})
        .field("dataSize", std::int64_t{r.dataSize})
        .field("counter", std::int64_t{r.counter})
        .field("blockCount", std::int64_t{r.blockCount});
    json.beginArray("blockPositions");
    // Bounded by both blockCount and the vector's size, so a blockCount larger than the stored
    // positions lists only those present.
    for (int b = 0; b < r.blockCount && b < static_cast<int>(r.blockPositions.size()); ++b)
        json.value(std::int64_t{r.blockPositions[static_cast<std::size_t>(b)]});
    json.endArray().endObject();
}

} // namespace

int infoCommand(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return kExitUsage;
    VideoArchive archive;
    openRecording(archive, arguments[0]);
    // buildEventFrames has to run before copyEventFrames fills events.
    VideoInfo07 videoInfo(archive);
    videoInfo.buildEventFrames();
    std::vector<std::int32_t> events;
    videoInfo.copyEventFrames(events);

    JsonWriter json;
    // Archive-wide fields come first, then eventFrames, then one object per slot in index order.
    json.beginObject()
        .field("startTime", std::int64_t{archive.startTime()})
        .field("startCounter", std::int64_t{archive.startCounter()})
        .field("recordingId", std::int64_t{archive.recordingId()})
        .field("slotCount", std::int64_t{archive.slotCount()})
        .field("firstFrameTime", std::int64_t{archive.firstFrameTime()})
        .field("lastFrameTime", std::int64_t{archive.lastFrameTime()})
        .field("soundBytes", soundBytes(archive));
    json.beginArray("eventFrames");
    for (const std::int32_t e : events)
        json.value(std::int64_t{e});
    json.endArray();
    json.beginArray("slots");
    // Each index below slotCount is dereferenced through slotAt.
    for (int i = 0; i < archive.slotCount(); ++i)
        writeSlot(json, *archive.slotAt(i));
    json.endArray().endObject();
    printLine(stdout, json.text());
    return kExitOk;
}
