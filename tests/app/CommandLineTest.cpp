// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "resources/ProgramVersion.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QProcess>

using Action = ViewerCommandLine::Action;

TEST(CommandLineTest, TheFirstFileArgumentMadeAbsolute)
{
    // The working folder is given as text, so the expected paths stay fixed whatever folder the
    // test runs in.
    const QString cwd = QStringLiteral("/home/user/card");
    struct Case {
        QStringList arguments;
        // No value means the viewer starts without a file.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {{"kvr-viewer"}, std::nullopt},
        {{"kvr-viewer", "0001_002.DAT"}, "/home/user/card/0001_002.DAT"},
        {{"kvr-viewer", "../other/./0001_001.DAT"}, "/home/user/other/0001_001.DAT"},
        {{"kvr-viewer", "/media/SD/0001_001.DAT", "second.DAT"}, "/media/SD/0001_001.DAT"},
        {{"kvr-viewer", "--", "-odd name.DAT"}, "/home/user/card/-odd name.DAT"},
        {{"kvr-viewer", "file:///media/SD/0001%20x.DAT"}, "/media/SD/0001 x.DAT"},
        {{"kvr-viewer", "", "a.DAT"}, "/home/user/card/a.DAT"},
        // Qt's own options, and the values of those that take one, are no file.
        {{"kvr-viewer", "-platform", "offscreen", "a.DAT"}, "/home/user/card/a.DAT"},
        {{"kvr-viewer", "--style=fusion", "-reverse", "-session", "s1", "a.DAT"}, "/home/user/card/a.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ViewerCommandLine line = parseViewerCommandLine(c.arguments, cwd);
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_EQ(line.startFile, c.expected);
    }
}

// Help and version outrank everything else, even an unknown option or a file before them; an
// unknown option, a lone "-" or a value glued to a Qt flag is refused; after "--" or as the value
// of "-platform", "--help" is only a name and the viewer runs.
TEST(CommandLineTest, HelpVersionAndUnknownOptions)
{
    const struct {
        QStringList arguments;
        Action action;
    } cases[] = {
        {{"kvr-viewer", "--help"}, Action::Help},
        {{"kvr-viewer", "a.DAT", "-h"}, Action::Help},
        {{"kvr-viewer", "--version"}, Action::Version},
        {{"kvr-viewer", "--verbose", "--version"}, Action::Version}, // answered whatever else came
        {{"kvr-viewer", "--verbose", "a.DAT"}, Action::Refused},
        {{"kvr-viewer", "-"}, Action::Refused},
        {{"kvr-viewer", "-reverse=yes"}, Action::Refused}, // a Qt flag takes no value
        {{"kvr-viewer", "--", "--help"}, Action::Run},   // a file named --help
        {{"kvr-viewer", "-platform", "--help"}, Action::Run}, // the platform's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Only the action is checked here, so any folder will do.
        EXPECT_EQ(parseViewerCommandLine(c.arguments, QStringLiteral("/")).action, c.action);
    }
}

// The program itself, on a terminal without a display: nothing of Qt's
// window system may be needed to answer.
TEST(CommandLineTest, TheViewerAnswersHelpAndVersionWithoutADisplay)
{
    ensureCoreApplication();
    // The child gets the test's environment without the variables that name a display or a Qt
    // platform plugin.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Runs the built viewer, whose path KVR_VIEWER holds, waits up to 30 seconds for it to exit
    // normally, and returns its exit code, standard output and standard error.
    const auto run = [&](const QStringList& arguments) {
        QProcess viewer;
        viewer.setProcessEnvironment(environment);
        viewer.start(QStringLiteral(KVR_VIEWER), arguments);
        EXPECT_TRUE(viewer.waitForFinished(30000));
        EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
        return std::tuple{viewer.exitCode(), viewer.readAllStandardOutput(), viewer.readAllStandardError()};
    };

    const auto [helpCode, help, helpErr] = run({QStringLiteral("--help")});
    EXPECT_EQ(helpCode, 0);
    EXPECT_TRUE(help.startsWith("usage: kvr-viewer [FILE]\n")) << help.toStdString();
    EXPECT_TRUE(helpErr.isEmpty()) << helpErr.toStdString();

    const auto [versionCode, version, versionErr] = run({QStringLiteral("--version")});
    EXPECT_EQ(versionCode, 0);
    EXPECT_EQ(version, QByteArray("kvr-viewer ") + ProgramVersion::kText + '\n');
    EXPECT_TRUE(versionErr.isEmpty()) << versionErr.toStdString();

    // An unknown option exits with code 2, prints nothing on standard output and writes to
    // standard error exactly the text that --help printed.
    const auto [refusedCode, refusedOut, refused] = run({QStringLiteral("--bogus")});
    EXPECT_EQ(refusedCode, 2);
    EXPECT_TRUE(refusedOut.isEmpty());
    EXPECT_EQ(refused, help);
}
