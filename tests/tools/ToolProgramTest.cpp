// SPDX-License-Identifier: GPL-3.0-or-later
// kvr-tool as a program: its help, version, usage and exit codes, on a
// terminal without a display.

#include "ToolRun.h"

#include "resources/ProgramVersion.h"
#include "support/TempDir.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The commands as --help lists them in its usage lines.
QStringList commandsInHelp(const QByteArray& help)
{
    // Matches a line that starts with an optional "usage:", at least one space, then kvr-tool, a
    // lowercase name and a space. Indented continuation lines count too, but a kvr-tool at column
    // 0 does not.
    static const QRegularExpression usageLine(QStringLiteral("^(?:usage:)? +kvr-tool ([a-z]+) "),
                                              QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = usageLine.globalMatch(QString::fromUtf8(help)); it.hasNext();) {
        // A name can have several usage lines, such as info FILE and info --help; it is kept once,
        // at its first place.
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

} // namespace

TEST(ToolProgram, HelpAndVersionGoToStdoutWithoutADisplay)
{
    // Both spellings must print the full help on stdout, not a usage error.
    for (const char* option : {"--help", "-h"}) {
        const ToolRun help = runTool({QString::fromLatin1(option)});
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_TRUE(help.out.contains("usage: kvr-tool ")) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("Exit codes:"));
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    }

    const ToolRun version = runTool({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // Exact text: the program name, the build's version and one newline.
    EXPECT_EQ(version.out, QByteArray("kvr-tool ") + ProgramVersion::kText + '\n');
    EXPECT_TRUE(version.err.isEmpty());
}

TEST(ToolProgram, EveryCommandAnswersItsOwnHelp)
{
    // The list comes from the help itself, so a command added later is tested here without being
    // named.
    const QStringList commands = commandsInHelp(runTool({QStringLiteral("--help")}).out);
    // These ten must appear; any commands beyond them are checked by the loop below as well.
    for (const char* known : {"info", "wav", "frame", "scan", "telemetry", "export", "jpeg", "demo", "settings", "restore"})
        EXPECT_TRUE(commands.contains(QString::fromLatin1(known))) << known << " missing from --help";
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        // --help wins wherever it stands, and nothing is done.
        for (const QStringList& arguments : {QStringList{command, "--help"}, QStringList{command, "x", "--help"}}) {
            const ToolRun help = runTool(arguments);
            EXPECT_EQ(help.exitCode, 0);
            // The help must start with the command's own usage line, not the general help.
            EXPECT_TRUE(help.out.startsWith(("usage: kvr-tool " + command + ' ').toUtf8())) << help.out.toStdString();
            EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        }
    }
}

TEST(ToolProgram, WrongArgumentsPrintTheUsageOnStderrWithExitCodeTwo)
{
    // Each case must give exit code 2, an empty stdout and a stderr that starts with the given
    // text. Errors made before a command is known show the top-level usage, which begins with the
    // info line.
    const struct {
        QStringList arguments;
        const char* usage; // what stderr begins with
    } cases[] = {
        {{}, "usage: kvr-tool info FILE\n"},
        {{"--bogus"}, "usage: kvr-tool info FILE\n"},
        {{"bogus", "FILE"}, "usage: kvr-tool info FILE\n"},
        {{"--version", "extra"}, "usage: kvr-tool info FILE\n"},
        {{"info"}, "usage: kvr-tool info FILE\n       kvr-tool info --help\n"},
        {{"info", "a", "b"}, "usage: kvr-tool info FILE\n"},
        {{"frame", "a", "first", "out.png"}, "usage: kvr-tool frame FILE INDEX OUT.png\n"},
        {{"jpeg", "a", "1.5", "out.jpg"}, "usage: kvr-tool jpeg FILE INDEX OUT.jpg\n"},
        {{"export", "a", "b.mkv", "--from"}, "usage: kvr-tool export FILE"},
        {{"settings", "show"}, "usage: kvr-tool settings show DIR\n       kvr-tool settings set DIR"},
        {{"settings", "tell", "DIR"}, "usage: kvr-tool settings show DIR\n"},
        {{"restore"}, "usage: kvr-tool restore DIR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.usage)) << run.err.toStdString();
    }
}

// A missing recording must fail as a read error with exit code 1 and a message, not as a usage
// error.
TEST(ToolProgram, AFileThatCannotBeReadFailsWithItsReason)
{
    TempDir dir;
    const QString missing = dir.file(QStringLiteral("0001_001.DAT"));
    for (const char* command : {"info", "telemetry"}) {
        const ToolRun run = runTool({QString::fromLatin1(command), missing});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(run.err.startsWith("usage:")) << run.err.toStdString();
    }
}

TEST(ToolProgram, NeedsNoSoundLibrary)
{
    // The inspector links the reader, not the playback engine and its sound output.
    const ToolRun ldd = runProgram(QStringLiteral("ldd"), {QStringLiteral(KVR_TOOL)});
    // A failing ldd skips the test instead of failing it, since the check needs ldd's listing.
    if (ldd.exitCode != 0)
        GTEST_SKIP() << "ldd cannot read kvr-tool: " << ldd.err.toStdString();
    // Only the library name is searched for in ldd's listing of the tool.
    EXPECT_FALSE(ldd.out.contains("libpulse")) << ldd.out.toStdString();
}
