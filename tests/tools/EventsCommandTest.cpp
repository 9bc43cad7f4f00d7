// SPDX-License-Identifier: GPL-3.0-or-later
// kvr-tool events over a folder written with a known plan of events: every
// event found where it was marked, with its time, length, peak G and speed,
// in time order, and every file that cannot be read named with a reason.

#include "ToolRun.h"

#include "recording/RecordingFormat.h"
#include "support/PlannedEvents.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using fixture::PlannedFile;

// Breaks the signature of picture `index` of a recording written without
// sound (one 8192-byte record per picture): the reader skips to the next.
void breakPicture(const QString& path, int index)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(RecordingFormat::kFileHeaderSize + index * 8192 + RecordingFormat::kRecordHeaderSize + 2));
    ASSERT_EQ(file.write("XXXX", 4), 4);
}

double gOf(std::int16_t raw)
{
    return std::abs(raw) * RecordingFormat::kGPerUnit;
}

QJsonObject parse(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QProcessEnvironment inTokyo()
{
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Tokyo"));
    return environment;
}

TEST(EventsCommandTest, ListsEveryPlannedEventInTimeOrderAndEveryUnreadableFile)
{
    TempDir card;
    const PlannedFile files[] = {
        // Three events, the last running to the end of the file; with sound.
        {"0001_001.DAT", {2026, 11, 20, 8, 15, 0}, {{10, 3000}, {11, 7500}, {12, 5000}, {13, 4000}, {40, 6000},
                                                    {80, 4500}, {81, 4600}, {82, 4700}, {83, 4800}}, true},
        // The event above goes on here, then one more.
        {"0001_002.DAT", {2026, 11, 20, 8, 15, 3}, {{0, 4900}, {1, 5000}, {2, 4100}, {56, -8000}, {57, 2000}}},
        // Damaged: picture 50 is lost, so its marked run begins at 51.
        {"0001_003.DAT", {2026, 11, 20, 8, 15, 6}, {{50, 7000}, {51, 6500}, {70, 3500}}},
        // A name that sorts first, dated a day later: listed last.
        {"0000_001.DAT", {2026, 11, 21, 9, 0, 0}, {{5, 4444}}},
    };
    for (const PlannedFile& file : files)
        fixture::plannedRecording(file).save(card.file(QString::fromLatin1(file.name)));
    breakPicture(card.file(QStringLiteral("0001_003.DAT")), 50);
    {
        QFile truncated(card.file(QStringLiteral("0002_001.DAT")));
        ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
        truncated.write(QByteArray(20, '\0'));
    }

    struct Expected {
        const char* file;
        int firstFrame, frames;
        const char* time;
        std::int16_t peakRaw;
        int speed;
    };
    const Expected expected[] = {
        {"0001_001.DAT", 10, 4, "2026-11-20T08:15:00+09:00", 7500, 40},
        {"0001_001.DAT", 40, 1, "2026-11-20T08:15:01+09:00", 6000, 70},
        {"0001_001.DAT", 80, 4, "2026-11-20T08:15:02+09:00", 4800, 110},
        {"0001_002.DAT", 0, 3, "2026-11-20T08:15:03+09:00", 5000, 30},
        {"0001_002.DAT", 56, 2, "2026-11-20T08:15:05+09:00", -8000, 86},
        {"0001_003.DAT", 51, 1, "2026-11-20T08:15:07+09:00", 6500, 81},
        {"0001_003.DAT", 70, 1, "2026-11-20T08:15:08+09:00", 3500, 100},
        {"0000_001.DAT", 5, 1, "2026-11-21T09:00:00+09:00", 4444, 35},
    };

    const ToolRun run = runTool({QStringLiteral("events"), card.path()}, inTokyo());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject list = parse(run.out);
    const QJsonArray events = list[QStringLiteral("events")].toArray();
    ASSERT_EQ(events.size(), std::size(expected));
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Expected& want = expected[i];
        const QJsonObject event = events[i].toObject();
        SCOPED_TRACE(std::string(want.file) + " " + std::to_string(want.firstFrame));
        EXPECT_EQ(event.keys(), (QStringList{"file", "firstFrame", "frames", "peakG", "speed", "time"}));
        EXPECT_EQ(event[QStringLiteral("file")].toString(), QString::fromLatin1(want.file));
        EXPECT_EQ(event[QStringLiteral("firstFrame")].toInt(), want.firstFrame);
        EXPECT_EQ(event[QStringLiteral("frames")].toInt(), want.frames);
        EXPECT_EQ(event[QStringLiteral("time")].toString(), QString::fromLatin1(want.time));
        EXPECT_NEAR(event[QStringLiteral("peakG")].toDouble(), gOf(want.peakRaw), 0.005);
        EXPECT_EQ(event[QStringLiteral("speed")].toInt(), want.speed);
    }

    const QJsonArray unreadable = list[QStringLiteral("unreadable")].toArray();
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable[0][QStringLiteral("file")].toString(), QStringLiteral("0002_001.DAT"));
    EXPECT_FALSE(unreadable[0][QStringLiteral("reason")].toString().isEmpty());

    // The first frames are the slots the player steps to: those `info` marks.
    for (const char* name : {"0001_001.DAT", "0001_002.DAT", "0001_003.DAT"}) {
        const ToolRun info = runTool({QStringLiteral("info"), card.file(QString::fromLatin1(name))});
        const QJsonArray marked = parse(info.out)[QStringLiteral("eventFrames")].toArray();
        QJsonArray listed;
        for (const Expected& want : expected)
            if (QString::fromLatin1(want.file) == QString::fromLatin1(name))
                for (int f = want.firstFrame; f < want.firstFrame + want.frames; ++f)
                    listed.append(f);
        EXPECT_EQ(marked, listed) << name;
    }

    const ToolRun csv = runTool({QStringLiteral("events"), card.path(), QStringLiteral("--csv")}, inTokyo());
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const QList<QByteArray> rows = csv.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 1 + std::size(expected) + 1);
    EXPECT_EQ(rows[0], "file,firstFrame,frames,time,peakG,speed,unreadable");
    EXPECT_EQ(rows[1], "0001_001.DAT,10,4,2026-11-20T08:15:00+09:00,1.83,40,");
    EXPECT_TRUE(rows.back().startsWith("0002_001.DAT,,,,,,")) << rows.back().toStdString();
}

TEST(EventsCommandTest, AFolderThatIsNotThereFailsAndAnEmptyOneListsNothing)
{
    TempDir empty;
    const ToolRun none = runTool({QStringLiteral("events"), empty.path()});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out.trimmed(), R"({"events":[],"unreadable":[]})");

    const ToolRun missing = runTool({QStringLiteral("events"), empty.file(QStringLiteral("gone"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    EXPECT_EQ(runTool({QStringLiteral("events"), empty.path(), QStringLiteral("--json")}).exitCode, 2);
}

} // namespace
