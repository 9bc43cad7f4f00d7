// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// kvr-tool run as a user runs it: as a process, with no display to talk to.
struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

// The environment of a terminal without a desktop (and TZ from the test's),
// in Japanese, the language of the texts the tests compare with.
inline QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("KVR_LANG"), QStringLiteral("ja"));
    return environment;
}

constexpr int kToolRunLimitMs = 600'000;

inline ToolRun runProgram(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment = withoutDisplay())
{
    ensureCoreApplication();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Only a guard against a hang: the demo card alone takes over a minute
    // of a busy machine in the sanitized debug build.
    EXPECT_TRUE(process.waitForFinished(kToolRunLimitMs)) << program.toStdString() << ' ' << arguments.join(' ').toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

inline ToolRun runTool(const QStringList& arguments, const QProcessEnvironment& environment = withoutDisplay())
{
    return runProgram(QStringLiteral(KVR_TOOL), arguments, environment);
}
