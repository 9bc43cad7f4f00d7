// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUp.h"

#include "app/CommandLine.h"
#include "app/FatalErrorGuard.h"
#include "app/TerminationSignals.h"
#include "errors/Exception.h"
#include "errors/FatalError.h"
#include "loader/HeapPolicy.h"
#include "resources/ProgramVersion.h"
#include "text/TextTable.h"
#include "ui/framework/ErrorRouter.h"
#include "ui/framework/MessageBox.h"
#include "ui/main/ClientLayout.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cwchar>
#include <sys/utsname.h>
#include <unistd.h>

std::optional<RecordingFormat::Version> parseDataVersion(const QString& text)
{
    const std::wstring wide = text.toStdWString();
    wchar_t* end = nullptr;
    const long value = std::wcstol(wide.c_str(), &end, 16);
    if (end == wide.c_str() || value > 0xFFFF)
        return std::nullopt;
    return RecordingFormat::Version{static_cast<std::uint8_t>((value >> 8) & 0xFF),
                                    static_cast<std::uint8_t>(value & 0xFF)};
}

SystemCheck checkOperatingSystem()
{
    utsname name{};
    return ::uname(&name) == 0 ? SystemCheck::Supported : SystemCheck::Unidentified;
}

namespace {

// Failures posted from other threads reach the guard here.
class Application : public QApplication {
public:
    using QApplication::QApplication;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == FatalErrorEvent::kType) {
            FatalErrorGuard::handle(static_cast<FatalErrorEvent*>(event)->error);
            return true;
        }
        return QApplication::event(event);
    }
};

} // namespace

int runViewer(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const ViewerCommandLine commandLine = parseViewerCommandLine(arguments, QDir::currentPath());
    switch (commandLine.action) {
    case ViewerCommandLine::Action::Help:
        std::fputs(viewerUsage().toLocal8Bit().constData(), stdout);
        return 0;
    case ViewerCommandLine::Action::Version:
        std::printf("kvr-viewer %s\n", ProgramVersion::kText);
        return 0;
    case ViewerCommandLine::Action::Refused:
        std::fputs(viewerUsage().toLocal8Bit().constData(), stderr);
        return kExitUsage;
    case ViewerCommandLine::Action::Run:
        break;
    }

    keepFreedPicturesInTheHeap();
    Application app(argc, argv);
    ::chdir("/"); // hold no folder of the card open
    app.setQuitOnLastWindowClosed(true);
    // Qt's own dialogs (the file chooser) speak the program's language: their
    // Japanese comes from Qt's translations, their English is Qt's own.
    QTranslator qtTexts;
    if (applyDesktopLanguage() == Language::Japanese &&
        qtTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    if (checkOperatingSystem() == SystemCheck::Unidentified)
        showMessageBox(nullptr, resourceTextNarrow(TextId::UnknownSystemVersion), TextId::CaptionWarning, MessageIcon::Warning);

    const TerminationSignals termination;
    std::unique_ptr<MainWindow> mainWindow;
    const FatalErrorGuard guard([&mainWindow] {
        if (mainWindow)
            mainWindow->emergencyStop();
    });
    try {
        if (const auto version = parseDataVersion(resourceText(TextId::DataVersion)))
            RecordingFormat::setDataVersion(*version);
        mainWindow = std::make_unique<MainWindow>();
        mainWindow->show();
        mainWindow->clientArea()->showStartLogo();
        // Once the window is on screen, as if chosen in the open dialog.
        if (const std::optional<QString>& startFile = commandLine.startFile)
            QTimer::singleShot(0, mainWindow.get(), [window = mainWindow.get(), path = *startFile] {
                routeErrorsVoid([&] { window->openFile(path); });
            });
    } catch (...) {
        FatalErrorGuard::handle(std::current_exception());
    }
    // A signal that came during start-up ends the program before the loop.
    const int code = guard.failed() || termination.received() ? 0 : app.exec();
    // The window goes now, outside every handler (closed, after a fatal error
    // or a termination signal alike), and takes the open recording with it.
    mainWindow.reset();
    return guard.failed() ? 1 : code;
}
