// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "RecordingInput.h"
#include "TerminalProgress.h"
#include "ToolOutput.h"

#include "export/ShareExport.h"

#include <QGuiApplication>
#include <cstdio>

namespace {

// The band's letters need Qt's font machinery, which comes with a GUI
// application; the offscreen platform needs no display. Qt's own notes
// about the desktop it runs without are no concern of kvr-tool's user.
class OffscreenGui {
public:
    OffscreenGui() : previousHandler_(qInstallMessageHandler(dropNotes)), app_(argc_, argv_) {}
    ~OffscreenGui() { qInstallMessageHandler(previousHandler_); }
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    static void dropNotes(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            printLine(stderr, text);
    }

    QtMessageHandler previousHandler_;
    char program_[9] = "kvr-tool";
    char option_[10] = "-platform";
    char platform_[10] = "offscreen";
    int argc_ = 3;
    char* argv_[4] = {program_, option_, platform_, nullptr};
    QGuiApplication app_;
};

} // namespace

int shareCommand(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return kExitUsage;
    ShareExportRequest request;
    request.source = arguments[0];
    request.target = arguments[1];
    const std::optional<SecondsRange> range = secondsRange(arguments.mid(2));
    if (!range)
        return kExitUsage;
    request.fromSeconds = range->from;
    request.toSeconds = range->to;
    const OffscreenGui gui;
    const ShareExportResult result = [&] {
        TerminalProgress progress; // its line ends before anything else is printed
        return exportShareCopy(request, progress);
    }();
    std::printf("%s\n%s  %s\n", result.manifestPath.toStdString().c_str(), result.copySha256.toStdString().c_str(),
                result.copyPath.toStdString().c_str());
    return kExitOk;
}
