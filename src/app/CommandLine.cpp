// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QDir>
#include <QUrl>
#include <array>

namespace {

// The options QApplication takes out of the command line itself, by the
// name that follows the dash (Qt accepts "--name" alike); these come with a
// value, as the next argument or after '='.
constexpr std::array kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowicon",
    "icon", "qwindowtitle", "title", "session", "display", "name", "visual", "style", "stylesheet", "qmljsdebugger",
};
// Qt options that take no value; given as "name=value" they refuse the whole command line.
constexpr std::array kQtFlags = {"reverse", "testability", "widgetcount", "dograb", "nograb"};

// Exact, case-sensitive match against one of the names.
template <std::size_t N>
bool named(const std::array<const char*, N>& names, const QString& name)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// An empty argument, or a file: URL with no local path, gives nothing. Relative paths are resolved
// against workingFolder and cleaned, so "../x.DAT" in /home/u/rec becomes /home/u/x.DAT.
std::optional<QString> fileArgument(QString argument, const QString& workingFolder)
{
    if (argument.isEmpty())
        return std::nullopt;
    if (argument.startsWith(QStringLiteral("file:"))) {
        argument = QUrl(argument).toLocalFile();
        if (argument.isEmpty())
            return std::nullopt;
    }
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
}

} // namespace

ViewerCommandLine parseViewerCommandLine(const QStringList& arguments, const QString& workingFolder)
{
    using Action = ViewerCommandLine::Action;
    ViewerCommandLine line;
    bool optionsEnded = false;
    // Starts at 1 to pass over the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is an option here, with an empty name, so it refuses the line.
        if (optionsEnded || !argument.startsWith('-')) {
            // Only the first argument that yields a path is kept; an empty one leaves the slot
            // open for the next.
            if (!line.startFile)
                line.startFile = fileArgument(argument, workingFolder);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help")) {
            // Returning at once lets help win even over an unknown option that came before it.
            return {Action::Help, std::nullopt};
        } else if (argument == QStringLiteral("--version")) {
            return {Action::Version, std::nullopt};
        } else {
            // One or two dashes are stripped, so "-style=x" and "--style=x" give the same name.
            const QString option = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
            const qsizetype equals = option.indexOf('=');
            // With no '=', equals is -1 and left() returns the whole option.
            const QString name = option.left(equals);
            if (named(kQtOptionsWithValue, name)) {
                // The next argument is skipped as the value even when it begins with '-'; a
                // missing value at the end simply ends the loop.
                if (equals < 0)
                    ++i; // its value
            } else if (!named(kQtFlags, name) || equals >= 0) {
                line.action = Action::Refused;
            }
        }
    }
    // The scan goes on after a refusal so that a later --help or --version still wins.
    if (line.action == Action::Refused) // nothing is opened
        line.startFile.reset();
    return line;
}

QString viewerUsage()
{
    return QStringLiteral(
        "usage: kvr-viewer [FILE]\n"
        "       kvr-viewer --help | --version\n"
        "\n"
        "Plays the recordings of the KVR-M48C drive recorder. FILE (a path or a file:\n"
        "URL) is opened at start, and the rest of its folder follows in date order.\n"
        "\n"
        "Options:\n"
        "  -h, --help   print this help and exit\n"
        "  --version    print the version and exit\n"
        "  --           what follows is FILE, even when it begins with '-'\n"
        "Qt's own options (-platform NAME, -display NAME, -style NAME, ...) are taken\n"
        "as Qt takes them.\n");
}
