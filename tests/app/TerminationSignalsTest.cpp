// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"
#include "files/FileReplacement.h"
#include "support/Outcome.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QTimer>


// Each signal ends the event loop with exit code 0, also from inside a modal
// dialog, whose own loop ends first.
TEST(TerminationSignals, EachSignalEndsEveryRunningLoopWithExitCodeZero)
{
    qtApp();
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        const TerminationSignals termination;
        bool dialogEnded = false;
        QTimer::singleShot(0, [&] {
            QDialog dialog;
            QTimer::singleShot(0, [number] { ::raise(number); });
            dialog.exec();
            dialogEnded = true;
        });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(dialogEnded);
        EXPECT_TRUE(termination.received());
    }
}

// A second signal ends the viewer at once, as the signal's default action
// does, but not before the temporary file of a file being written is gone.
TEST(TerminationSignals, ASecondSignalEndsAtOnceWithoutLeavingTemporaryFiles)
{
    qtApp();
    const TempDir dir;
    const QString target = dir.file(QStringLiteral("clip.mkv"));
    EXPECT_EQ(signalEndingChild([&] {
                  const TerminationSignals termination;
                  FileReplacement file(target);
                  file.write("half a clip");
                  ::raise(SIGTERM); // asks for a normal close
                  ::raise(SIGINT);  // no patience left
              }),
              SIGINT);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
