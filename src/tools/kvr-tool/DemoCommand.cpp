// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "ToolOutput.h"

#include "tools/demo/DemoRecording.h"

int demoCommand(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return kExitUsage;
    for (const QString& path : writeDemoCard(arguments[0]))
        printLine(stdout, path);
    return kExitOk;
}
