// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QDialog>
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
