/*
 * Lists the events that listFolderEvents finds across a folder's recordings and prints them as one
 * JSON object or, with --csv, as CSV rows. Both forms name each file by its file name alone and
 * round peak G to hundredths. Recordings that could not be read follow the events, each with its
 * reason.
 */
#include "Commands.h"
#include "ToolOutput.h"

#include "export/EvidenceTime.h"
#include "recording/FolderEvents.h"
#include "text/JsonWriter.h"

#include <QFileInfo>
#include <cmath>

namespace {

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// G to the hundredth, as the viewer shows it.
double shownG(double g)
{
    // Rounds to two decimals, halves away from zero, as std::round does: 1.234 gives 1.23 and
    // -0.456 gives -0.46.
    return std::round(g * 100.0) / 100.0;
}

void printJson(const FolderEventList& list)
{
    JsonWriter json;
    json.beginObject().beginArray("events");
    for (const FolderEvent& e : list.events) {
        json.beginObject().field("file", fileName(e.path)).field("firstFrame", e.firstFrame).field("frames", e.frames);
        // A time of 0 becomes JSON null, while the CSV form passes it to isoDateTimeWithOffset
        // like any other time.
        if (e.time != 0)
            json.field("time", isoDateTimeWithOffset(e.time));
        else
            json.key("time").null();
        json.field("peakG", shownG(e.peakG)).field("speed", e.speed).endObject();
    }
    json.endArray().beginArray("unreadable");
    for (const UnreadableRecording& u : list.unreadable)
        json.beginObject().field("file", fileName(u.path)).field("reason", u.reason).endObject();
    json.endArray().endObject();
    printLine(stdout, json.text());
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
QString csvField(const QString& text)
{
    // A field with none of these three characters is returned as it is; otherwise inner quotes are
    // doubled and the whole is quoted, so a"b,c becomes "a""b,c".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// One row per event, then one per unreadable file with only its name and
// the reason.
void printCsv(const FolderEventList& list)
{
    // Every row has seven columns: event rows leave the last one empty, and unreadable rows leave
    // the six event columns empty.
    printLine(stdout, "file,firstFrame,frames,time,peakG,speed,unreadable");
    for (const FolderEvent& e : list.events)
        printLine(stdout, QStringLiteral("%1,%2,%3,%4,%5,%6,")
                              .arg(csvField(fileName(e.path)))
                              .arg(e.firstFrame)
                              .arg(e.frames)
                              .arg(isoDateTimeWithOffset(e.time))
                              .arg(shownG(e.peakG), 0, 'f', 2)
                              .arg(e.speed));
    for (const UnreadableRecording& u : list.unreadable)
        printLine(stdout, QStringLiteral("%1,,,,,,%2").arg(csvField(fileName(u.path)), csvField(u.reason)));
}

} // namespace

int eventsCommand(const QStringList& arguments)
{
    // --csv is recognised only as the second of exactly two arguments.
    const bool csv = arguments.size() == 2 && arguments[1] == QStringLiteral("--csv");
    if (arguments.size() != 1 && !csv)
        return kExitUsage;
    // This flag is never set, so the listing always runs to the end.
    const std::atomic<bool> never{false};
    const FolderEventList list = listFolderEvents(arguments[0], never);
    if (csv)
        printCsv(list);
    else
        printJson(list);
    return kExitOk;
}
