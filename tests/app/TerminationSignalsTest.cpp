#include "app/TerminationSignals.h"
#include "files/FileReplacement.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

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
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TerminationSignals termination;
        FileReplacement file(target);
        file.write("half a clip");
        ::raise(SIGTERM); // asks for a normal close
        ::raise(SIGINT);  // no patience left
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
