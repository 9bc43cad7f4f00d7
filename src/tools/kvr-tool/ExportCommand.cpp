// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "TerminalProgress.h"
#include "ToolOutput.h"

#include "export/ClipExport.h"

#include <cstdio>

namespace {

// "--from S" and "--to S" in any order, each at most once.
bool parseRange(const QStringList& options, ClipExportRequest& request)
{
    bool fromSeen = false;
    for (qsizetype i = 0; i < options.size(); i += 2) {
        if (i + 1 >= options.size())
            return false;
        bool ok = false;
        const double seconds = options[i + 1].toDouble(&ok);
        if (!ok)
            return false;
        if (options[i] == QStringLiteral("--from") && !fromSeen) {
            request.fromSeconds = seconds;
            fromSeen = true;
        } else if (options[i] == QStringLiteral("--to") && !request.toSeconds) {
            request.toSeconds = seconds;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int exportCommand(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return kExitUsage;
    ClipExportRequest request;
    request.source = arguments[0];
    request.target = arguments[1];
    if (!parseRange(arguments.mid(2), request))
        return kExitUsage;
    const ClipExportResult result = [&] {
        TerminalProgress progress; // its line ends before anything else is printed
        return exportClip(request, progress);
    }();
    std::printf("%s\n%s  %s\n", result.manifestPath.toStdString().c_str(), result.clipSha256.toStdString().c_str(),
                result.clipPath.toStdString().c_str());
    return kExitOk;
}
