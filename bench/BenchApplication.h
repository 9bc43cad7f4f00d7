// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

// One QApplication for the benchmarks that draw, on the offscreen platform
// unless another is asked for.
inline void ensureBenchApplication()
{
    static int argc = 1;
    static char name[] = "kvr-bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}
