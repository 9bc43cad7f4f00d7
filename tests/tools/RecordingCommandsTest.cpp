// SPDX-License-Identifier: GPL-3.0-or-later
// kvr-tool's commands on demo recordings: what each prints and writes,
// checked against the recording and with readers we did not write.

#include "ToolRun.h"

#include "recording/RecordingFormat.h"
#include "support/TempDir.h"
#include "tools/demo/DemoRecording.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One braking recording is shared by the whole suite, and each test gets a fresh output folder.
class RecordingCommandsTest : public ::testing::Test {
protected:
    // A short drive with a hard stop, written once for the suite by the
    // demo's writer: 2026-11-20 08:15:24, braking at 1 s.
    static void SetUpTestSuite()
    {
        // folder_ is owned here and freed in TearDownTestSuite; the tests only read the recording
        // inside it.
        folder_ = new TempDir;
        DemoDrivePlan plan;
        plan.start = {2026, 11, 20, 8, 15, 24};
        plan.seconds = 3;
        // Three seconds with braking at the first second; the export and share tests below count
        // their slots from that second.
        plan.brakingAtSecond = 1;
        writeDemoRecording(braking(), plan);
    }
    static void TearDownTestSuite() { delete folder_; }

    static QString braking() { return folder_->file(QStringLiteral("0001_002.DAT")); }

    // A parse error is recorded as a test failure and an empty object comes back, so later checks
    // fail instead of crashing.
    static QJsonObject json(const QByteArray& text)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return document.object();
    }

    // Runs info on the recording and returns its slot array, checking on the way that slotCount
    // agrees with the array's length.
    static QJsonArray slotsOf(const QString& recording)
    {
        const ToolRun info = runTool({QStringLiteral("info"), recording});
        EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
        const QJsonObject object = json(info.out);
        const QJsonArray slotArray = object[QStringLiteral("slots")].toArray();
        EXPECT_EQ(object[QStringLiteral("slotCount")].toInt(), slotArray.size());
        return slotArray;
    }

    // With TZ set, the tool gives its local times in that zone.
    static QProcessEnvironment inZone(const char* zone)
    {
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        return environment;
    }

    // The fixture is built anew for each test, so every test starts with this folder empty.
    TempDir out;

    static inline TempDir* folder_ = nullptr;
};

// Gives an empty array when the file cannot be opened, which the callers' comparisons then reject.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(RecordingCommandsTest, DemoWritesACardThatScanListsInDateOrder)
{
    const QString card = out.file(QStringLiteral("card"));
    // demo prints each file it wrote, one per line.
    const ToolRun demo = runTool({QStringLiteral("demo"), card});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    const QStringList written = QString::fromUtf8(demo.out).split('\n', Qt::SkipEmptyParts);
    // Six recordings in date order, then the recorder's report of its settings.
    ASSERT_EQ(written.size(), 7);
    EXPECT_EQ(QFileInfo(written[6]).fileName(), QStringLiteral("FIRMINFO.DAT"));
    EXPECT_EQ(QDir(card).entryList({QStringLiteral("*.DAT")}, QDir::Files, QDir::Name),
              (QStringList{"0001_001.DAT", "0001_002.DAT", "0001_003.DAT", "0002_001.DAT", "0002_002.DAT",
                           "0002_003.DAT", "FIRMINFO.DAT"}));

    // Scanning from the fourth recording must still list all six in time order and report that
    // file's position as startIndex.
    const ToolRun scan = runTool({QStringLiteral("scan"), written[3]});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    const QJsonObject listed = json(scan.out);
    EXPECT_EQ(listed[QStringLiteral("count")].toInt(), 6);
    EXPECT_EQ(listed[QStringLiteral("startIndex")].toInt(), 3);
    const QJsonArray entries = listed[QStringLiteral("entries")].toArray();
    ASSERT_EQ(entries.size(), 6);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i][QStringLiteral("path")].toString(), written[i]);
        if (i > 0) {
            // Times strictly increase, so no two recordings share a start time.
            EXPECT_LT(entries[i - 1][QStringLiteral("time")].toInteger(), entries[i][QStringLiteral("time")].toInteger());
        }
    }
}

TEST_F(RecordingCommandsTest, TelemetryHasOneRowPerSlotInTheLocalTimeWithItsOffset)
{
    const QJsonArray slotArray = slotsOf(braking());
    ASSERT_GT(slotArray.size(), 0);

    // The recorder's clock stays as it was; the offset is the zone's in November.
    const struct {
        const char* zone;
        const char* firstTime;
    } zones[] = {{"Asia/Tokyo", "2026-11-20T08:15:24+09:00"}, {"America/New_York", "2026-11-20T08:15:24-05:00"}};
    // The same recording under two zones: only the printed offset differs, the clock digits stay.
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        const ToolRun telemetry = runTool({QStringLiteral("telemetry"), braking()}, inZone(z.zone));
        ASSERT_EQ(telemetry.exitCode, 0) << telemetry.err.toStdString();
        QStringList rows = QString::fromUtf8(telemetry.out).split('\n');
        // The output ends with a newline, so splitting leaves one empty string at the end;
        // removing it leaves the header and one row per slot.
        ASSERT_EQ(rows.takeLast(), QString()); // the last row ends its line too
        ASSERT_EQ(rows.size(), slotArray.size() + 1);
        EXPECT_EQ(rows[0], QStringLiteral("frame,time,gX,gY,gZ,G,speed,event"));
        EXPECT_TRUE(rows[1].startsWith(QStringLiteral("0,%1,").arg(QLatin1String(z.firstTime)))) << rows[1].toStdString();

        int events = 0;
        // Each row's frame number, speed and event flag must match the slot info reports; a slot
        // counts as an event only when its mark equals kEventMark.
        for (qsizetype i = 0; i < slotArray.size(); ++i) {
            const QStringList cells = rows[i + 1].split(',');
            ASSERT_EQ(cells.size(), 8) << rows[i + 1].toStdString();
            EXPECT_EQ(cells[0].toInt(), i);
            EXPECT_EQ(cells[6].toInt(), slotArray[i][QStringLiteral("speed")].toInt());
            const bool marked = slotArray[i][QStringLiteral("eventMark")].toInt() == RecordingFormat::kEventMark;
            EXPECT_EQ(cells[7], marked ? QStringLiteral("1") : QStringLiteral("0")) << "slot " << i;
            events += marked;
        }
        // The braking in the plan must have marked at least one slot.
        EXPECT_GT(events, 0);
    }
}

TEST_F(RecordingCommandsTest, FrameAndJpegWriteTheSlotsPicture)
{
    const int slotCount = static_cast<int>(slotsOf(braking()).size());
    const QString png = out.file(QStringLiteral("frame.png"));
    const QString jpeg = out.file(QStringLiteral("frame.jpg"));
    // Slot 5 written as PNG and as JPEG must decode to pictures of the same size.
    EXPECT_EQ(runTool({QStringLiteral("frame"), braking(), QStringLiteral("5"), png}).exitCode, 0);
    EXPECT_EQ(runTool({QStringLiteral("jpeg"), braking(), QStringLiteral("5"), jpeg}).exitCode, 0);
    const QImage fromPng(png, "PNG");
    const QImage fromJpeg(jpeg, "JPEG");
    ASSERT_FALSE(fromPng.isNull());
    ASSERT_FALSE(fromJpeg.isNull());
    EXPECT_EQ(fromPng.size(), fromJpeg.size());
    // A JPEG file begins with the FF D8 start marker.
    EXPECT_TRUE(readAll(jpeg).startsWith("\xFF\xD8"));

    // Past the last slot there is no picture (exit code 3) and no file.
    for (const char* command : {"frame", "jpeg"}) {
        const QString target = out.file(QStringLiteral("beyond"));
        // slotCount is one past the last slot, the first index with no picture.
        EXPECT_EQ(runTool({QString::fromLatin1(command), braking(), QString::number(slotCount), target}).exitCode, 3);
        EXPECT_FALSE(QFile::exists(target));
        // A target inside a folder that does not exist cannot be created: exit code 1 and an error
        // text of message, path and system reason, each on its own line.
        const ToolRun unwritable =
            runTool({QString::fromLatin1(command), braking(), QStringLiteral("0"), out.file(QStringLiteral("no/x"))});
        EXPECT_EQ(unwritable.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(unwritable.err), QStringLiteral("静止画を保存できませんでした。\n") +
                                                         out.file(QStringLiteral("no/x")) +
                                                         QStringLiteral("\nNo such file or directory\n"));
    }
}

TEST_F(RecordingCommandsTest, WavIsTheSoundTrackInfoCounts)
{
    const ToolRun info = runTool({QStringLiteral("info"), braking()});
    // soundBytes from info is the length the WAV's data chunk must have.
    const qint64 soundBytes = json(info.out)[QStringLiteral("soundBytes")].toInteger();
    ASSERT_GT(soundBytes, 0);
    const QString wav = out.file(QStringLiteral("sound.wav"));
    ASSERT_EQ(runTool({QStringLiteral("wav"), braking(), wav}).exitCode, 0);
    const QByteArray bytes = readAll(wav);
    // 44 bytes is the smallest canonical RIFF/WAVE header with a data chunk.
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
    // The data chunk's size, read from its header.
    const qsizetype data = bytes.indexOf("data", 12);
    ASSERT_GE(data, 0);
    const auto* size = reinterpret_cast<const unsigned char*>(bytes.constData() + data + 4);
    // The size is little-endian; the top byte is widened to qint64 before shifting, so a byte of
    // 0x80 or more cannot overflow an int.
    EXPECT_EQ(size[0] | size[1] << 8 | size[2] << 16 | qint64(size[3]) << 24, soundBytes);
    // Everything after the data chunk's 8-byte header is sound, so the data chunk must be the last
    // in the file.
    EXPECT_EQ(bytes.size() - data - 8, soundBytes);
}

TEST_F(RecordingCommandsTest, ExportPrintsTheManifestAndAChecksumLineSha256sumAccepts)
{
    const QString clip = out.file(QStringLiteral("clip.mkv"));
    // The options come after the positional arguments and --to before --from; both orders must be
    // taken.
    const ToolRun run = runTool({QStringLiteral("export"), braking(), clip, QStringLiteral("--to"), QStringLiteral("2"),
                                 QStringLiteral("--from"), QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // runTool gives stderr a pipe, and progress is drawn only on a terminal.
    EXPECT_EQ(run.err, QByteArray()) << "no progress where stderr is no terminal";
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    // stdout has two lines: the manifest's path, then a checksum line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], clip + QStringLiteral(".json"));
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(readAll(clip), QCryptographicHash::Sha256).toHex());
    // The hash, two spaces and the path: the form sha256sum --check reads.
    EXPECT_EQ(lines[1], sha + QStringLiteral("  ") + clip);

    QProcess check;
    // --status makes sha256sum report only through its exit code, which is 0 when the file
    // matches.
    check.start(QStringLiteral("sha256sum"), {QStringLiteral("--check"), QStringLiteral("--status")});
    check.write((lines[1] + '\n').toUtf8());
    check.closeWriteChannel();
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0);

    const QJsonObject manifest = json(readAll(lines[0]));
    EXPECT_EQ(manifest[QStringLiteral("clipSha256")].toString(), sha);
    // From second 1 to 2 is one second: at 28 slots per second the clip starts at slot 28 and
    // holds 28 frames.
    EXPECT_EQ(manifest[QStringLiteral("fromSlot")].toInt(), 28); // one second of slots
    EXPECT_EQ(manifest[QStringLiteral("frames")].toInt(), 28);
    EXPECT_EQ(manifest[QStringLiteral("wholeRecording")], QJsonValue(false));
    // The first frame's time is the recording's start plus one second, the slot the clip begins
    // at.
    EXPECT_EQ(manifest[QStringLiteral("firstFrameTime")].toString(), QStringLiteral("2026-11-20T08:15:25+09:00"));

    // Options it cannot take leave nothing behind.
    const QString refused = out.file(QStringLiteral("refused.mkv"));
    // A value that is not a number, a repeated --from, and --to together with --till are each
    // refused as a usage error, exit code 2.
    for (const QStringList& options : {QStringList{"--from", "x"}, QStringList{"--from", "1", "--from", "2"},
                                       QStringList{"--to", "2", "--till", "3"}}) {
        EXPECT_EQ(runTool(QStringList{QStringLiteral("export"), braking(), refused} + options).exitCode, 2)
            << options.join(' ').toStdString();
    }
    // No refused run may have created the output file.
    EXPECT_FALSE(QFile::exists(refused));
}

// kvr-tool run with its stderr on a terminal (a pseudo-terminal that passes
// bytes unchanged) and stdout on /dev/null: the exit code and what the
// terminal got.
ToolRun runWithStderrOnATerminal(const QStringList& arguments)
{
    // terminal is the side the test reads; tool becomes the child's stderr.
    int terminal = -1, tool = -1;
    EXPECT_EQ(::openpty(&terminal, &tool, nullptr, nullptr, nullptr), 0);
    // Raw mode stops the terminal from rewriting bytes, such as turning a newline into carriage
    // return plus newline, so run.err holds exactly what the tool wrote.
    struct termios raw {};
    ::tcgetattr(tool, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(tool, TCSANOW, &raw);

    // posix_spawn needs char* arguments; the string vectors are filled before any pointer is taken
    // and not changed after, so the pointers stay valid through the spawn.
    std::vector<std::string> words{KVR_TOOL};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument).toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (const QString& entry : withoutDisplay().toStringList())
        variables.push_back(entry.toStdString());
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Only stderr goes to the terminal; stdin and stdout are /dev/null, and the child closes its
    // copies of both pty descriptors once stderr is duplicated.
    posix_spawn_file_actions_adddup2(&actions, tool, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, terminal);
    posix_spawn_file_actions_addclose(&actions, tool);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(tool);
    ToolRun run;
    if (spawned == 0) {
        // The terminal's side answers EIO once the last holder of the tool's side is gone.
        char buffer[4096];
        pollfd ready{terminal, POLLIN, 0};
        bool hung = true;
        // Each wait for output is bounded by kToolRunLimitMs; a timeout leaves hung true and the
        // child is killed.
        while (::poll(&ready, 1, kToolRunLimitMs) > 0) {
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            // A read of zero or an error marks the end of the tool side.
            if (n <= 0) {
                hung = false;
                break;
            }
            run.err.append(buffer, n);
        }
        if (hung) {
            ADD_FAILURE() << "kvr-tool still runs: " << arguments.join(' ').toStdString();
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        // A child ended by a signal, including the kill above, reports -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(terminal);
    EXPECT_EQ(spawned, 0);
    return run;
}

// On a terminal the export shows how far it is on one line of stderr, drawn
// again in place, ended once it is done (the other test sees nothing there
// when stderr is a pipe).
TEST_F(RecordingCommandsTest, ExportShowsItsProgressOnATerminal)
{
    const QString clip = out.file(QStringLiteral("clip.mkv"));
    const ToolRun run = runWithStderrOnATerminal({QStringLiteral("export"), braking(), clip});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(clip + QStringLiteral(".json")));

    const QString shown = QString::fromLatin1(run.err);
    // Each update starts with a carriage return to redraw the line, and the last update is 100 %
    // followed by the only newline.
    ASSERT_TRUE(shown.startsWith('\r') && shown.endsWith(QStringLiteral("\r100 %\n"))) << run.err.toStdString();
    int last = -1;
    // Dropping that newline and splitting on carriage returns leaves one step per update, such as
    // ' 42 %'.
    for (const QString& step : shown.chopped(1).split('\r', Qt::SkipEmptyParts)) {
        bool number = false;
        const int percent = step.chopped(2).trimmed().toInt(&number);
        // Each step is five characters: the percentage right-aligned in three, then a space and a
        // percent sign, so '100 %' fits as well.
        ASSERT_TRUE(number && step.size() == 5 && step.endsWith(QStringLiteral(" %"))) << step.toStdString();
        // A repeated or falling value fails.
        EXPECT_GT(percent, last) << "the share only grows";
        last = percent;
    }
}

// share runs without a display, prints what export prints, and refuses
// what it cannot take without leaving anything behind.
TEST_F(RecordingCommandsTest, SharePrintsTheManifestAndChecksumAndRefusesWhatItCannotTake)
{
    const QString copy = out.file(QStringLiteral("copy.mp4"));
    // From second 1 to the end of the three-second recording: 2 seconds of 28 slots each, the 56
    // frames checked below.
    const ToolRun run =
        runTool({QStringLiteral("share"), braking(), copy, QStringLiteral("--from"), QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QByteArray());
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(readAll(copy), QCryptographicHash::Sha256).toHex());
    // stdout is exactly the manifest path and the checksum line, each ending in a newline.
    EXPECT_EQ(QString::fromUtf8(run.out), copy + QStringLiteral(".json\n") + sha + QStringLiteral("  ") + copy + '\n');
    const QJsonObject manifest = json(readAll(copy + QStringLiteral(".json")));
    EXPECT_EQ(manifest[QStringLiteral("copySha256")].toString(), sha);
    EXPECT_EQ(manifest[QStringLiteral("frames")].toInt(), 56);
    EXPECT_EQ(manifest[QStringLiteral("firstFrameTime")].toString(), QStringLiteral("2026-11-20T08:15:25+09:00"));

    const QString refused = out.file(QStringLiteral("refused.mp4"));
    const struct {
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {{braking(), refused, "--to"}, 2, {}},
        {{braking(), refused, "--from", "x"}, 2, {}},
        {{braking(), out.file(QStringLiteral("refused.mkv"))}, 1, QStringLiteral("保存先の拡張子は .mp4 にしてください。\n")},
        {{braking(), refused, "--from", "5"}, 1, QStringLiteral("書き出す範囲が正しくありません。\n")},
    };
    // Missing or malformed option values are usage errors (2); a wrong extension and a start past
    // the recording's end are refusals with a message (1).
    for (const auto& c : cases) {
        const ToolRun refusal = runTool(QStringList{QStringLiteral("share")} + c.arguments);
        EXPECT_EQ(refusal.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(QString::fromUtf8(refusal.err), c.message);
        }
    }
    // Only the successful copy and its manifest are in the folder, so no refused case left a file
    // behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), (QStringList{"copy.mp4", "copy.mp4.json"}));
}

TEST_F(RecordingCommandsTest, EndedByABrokenPipeItLeavesNoTemporaryFile)
{
    // The JSON of a recording is far larger than the pipe, made as small as
    // Linux allows, holds; the reader goes away after a few bytes.
    TempDir temporary;
    // TMPDIR points into an empty folder, so any temporary file the tool leaves can be found
    // there.
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    std::vector<std::string> variables;
    for (const QString& entry : environment.toStringList())
        variables.push_back(entry.toStdString());
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    // The strings live for the whole test, so the char pointers in argv stay valid.
    std::string program = KVR_TOOL, command = "info", file = QFile::encodeName(braking()).toStdString();
    char* argv[] = {program.data(), command.data(), file.data(), nullptr};

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // F_SETPIPE_SZ is Linux-only and returns the capacity it set, positive on success.
    ASSERT_GT(::fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawnattr_t attributes; // SIGPIPE as a shell leaves it, whatever this process does with it
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    ASSERT_EQ(spawned, 0);
    char start[10];
    // Reading a few bytes shows the tool has started writing; closing the read end then leaves its
    // later writes with no reader, which raises SIGPIPE.
    EXPECT_EQ(::read(pipeEnds[0], start, sizeof start), static_cast<ssize_t>(sizeof start));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    // With SIGPIPE at its default, the tool must die by that signal rather than exit; the exit
    // status is printed only to help when it did exit.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    // Hidden entries count too, so a dot-named temporary file would also fail this check.
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}
