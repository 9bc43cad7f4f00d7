// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "TerminalProgress.h"
#include "ToolOutput.h"

#include "export/ClipExport.h"

#include <cstdio>

// Source and target come first. Anything after them must parse as a seconds range, or the command
// returns kExitUsage.
int exportCommand(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return kExitUsage;
    ClipExportRequest request;
    request.source = arguments[0];
    request.target = arguments[1];
    const std::optional<SecondsRange> range = secondsRange(arguments.mid(2));
    if (!range)
        return kExitUsage;
    request.fromSeconds = range->from;
    request.toSeconds = range->to;
    // The immediately invoked lambda limits the progress object's life to the export call itself.
    const ClipExportResult result = [&] {
        TerminalProgress progress; // its line ends before anything else is printed
        return exportClip(request, progress);
    }();
    // Same output layout: the manifest path, then the hash and the clip path.
    std::printf("%s\n%s  %s\n", result.manifestPath.toStdString().c_str(), result.clipSha256.toStdString().c_str(),
                result.clipPath.toStdString().c_str());
    return kExitOk;
}
