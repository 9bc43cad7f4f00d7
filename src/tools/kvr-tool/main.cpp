// SPDX-License-Identifier: GPL-3.0-or-later
// kvr-tool: the recording inspector. It reads recordings exactly as the
// viewer does and prints what it found, for checking the reader from outside
// and for handing evidence on.

#include "Commands.h"
#include "ToolOutput.h"

#include "errors/Exception.h"
#include "resources/ProgramVersion.h"
#include "text/Language.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace {

// One row per command. run receives the words after the command name, already decoded, and returns
// the exit code.
struct ToolCommand {
    const char* name;
    const char* forms;   // its arguments as the usage shows them, one line per form
    const char* purpose; // what it prints or writes, for --help
    int (*run)(const QStringList& arguments);
};

// Every command, in the order the usage lists them.
constexpr ToolCommand kCommands[] = {
    {"info", "FILE",
     "The recording as one JSON object: header times, counters, every slot with every field, event frames, "
     "sound bytes.",
     infoCommand},
    {"wav", "FILE OUT.wav", "The sound file the viewer plays for FILE.", wavCommand},
    {"frame", "FILE INDEX OUT.png", "The picture of one slot as PNG (exit code 3 when the slot has none).", frameCommand},
    {"scan", "FILE", "The recordings of FILE's folder in date order and FILE's place among them, as JSON.", scanCommand},
    {"events", "DIR [--csv]",
     "Every event of every recording in DIR, all dates, by time: file, first frame, length in frames, time, peak G, "
     "speed at its start; and each file that cannot be read with the reason. JSON, or CSV with --csv.",
     eventsCommand},
    {"telemetry", "FILE",
     "CSV, one row per slot: frame, time (ISO 8601 with the offset from UTC), G values, speed, event mark.",
     telemetryCommand},
    {"export", "FILE OUT.mkv|OUT.avi [--from SECONDS] [--to SECONDS]",
     "A lossless clip (MJPEG and 8-bit sound, copied, never re-encoded) and OUT.json beside it with the SHA-256 "
     "of source and clip; prints the manifest's path and the clip's SHA-256, and its progress on stderr when "
     "that is a terminal.",
     exportCommand},
    {"share", "FILE OUT.mp4 [--from SECONDS] [--to SECONDS]",
     "A viewing copy to share: H.264 and AAC in MP4 that browsers play while it downloads, each picture with a band "
     "of date and time, speed, G and the event mark below it; and OUT.mp4.json beside it with the SHA-256 of source "
     "and copy. It is re-encoded: the lossless export is the evidence. Prints the manifest's path and the copy's "
     "SHA-256.",
     shareCommand},
    {"jpeg", "FILE INDEX OUT.jpg",
     "The restored JPEG bytes of one slot, as the clip carries them (exit code 3 when the slot has none).",
     jpegCommand},
    {"demo", "DIR", "A demo card in DIR: six recordings over two dates, with hard-braking events; prints the paths.",
     demoCommand},
    {"settings",
     "show DIR\n"
     "set DIR [--buzzer on|off] [--mode standard|long] [--clock \"YYYY-MM-DD HH:MM\"]\n"
     "reset DIR",
     "The card's DREC.INI and FIRMINFO.DAT: show prints their records as JSON (null for a missing or unreadable "
     "file); set writes the given settings first and keeps the others; reset writes the standard settings.",
     settingsCommand},
    {"restore", "DIR [--standard-settings] [--archive FILE.cab]",
     "The card restore without its questions: DREC.INI back to the standard settings only with "
     "--standard-settings, the recorder's files unpacked, the viewer beside kvr-tool copied onto the card; "
     "exit code 1, with the reasons on stderr, when some file was not written.",
     restoreCommand},
};

// This text is shared by the general help and each command's help.
constexpr char kExitCodes[] =
    "Exit codes: 0 done, 1 failed (the reason on stderr), 2 wrong arguments, 3 the slot has no picture.";

constexpr std::size_t kHelpWidth = 79;
// Names are printed after two spaces in a field of 11, so purposes start at column 13. Every name
// in kCommands is at most 9 letters, so none overruns that field.
constexpr int kPurposeColumn = 13;

// `text` folded at spaces into lines of at most kHelpWidth columns; the
// first continues a line already `indent` wide, the others start there.
void printWrapped(const std::string& text, std::size_t indent)
{
    // column counts what is already on the current line. A word moves to a new line indented by
    // indent when it would pass kHelpWidth: at column 70, a 9-letter word needs 70 + 1 + 9 = 80 >
    // 79, so it wraps. The first word on a line is never moved, so a word longer than the space is
    // still printed whole.
    std::size_t column = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t length = end - start;
        if (column > indent && column + 1 + length > kHelpWidth) {
            std::printf("\n%*s", static_cast<int>(indent), "");
            column = indent;
        } else if (column > indent) {
            std::putchar(' ');
            ++column;
        }
        std::fwrite(text.data() + start, 1, length, stdout);
        column += length;
        // end + 1 skips the space. After the last word it lands one past the size, which ends the
        // loop.
        start = end + 1;
    }
    std::putchar('\n');
}

// This check is used both for a sole argument and for any argument after a command name.
bool isHelp(const QString& argument)
{
    return argument == QStringLiteral("--help") || argument == QStringLiteral("-h");
}

// "usage: " before the first line, its width of spaces before the others.
class UsageLines {
public:
    explicit UsageLines(FILE* stream) : stream_(stream) {}
    void add(const std::string& line)
    {
        // "usage: " and the seven spaces have the same width, so every form lines up under the
        // first.
        std::fprintf(stream_, "%s%s\n", first_ ? "usage: " : "       ", line.c_str());
        first_ = false;
    }
    void addForms(const ToolCommand& command)
    {
        // Forms are split at '\n', so settings gives three lines: kvr-tool settings show DIR,
        // kvr-tool settings set DIR ..., and kvr-tool settings reset DIR.
        const char* form = command.forms;
        while (form) {
            const char* end = std::strchr(form, '\n');
            add(std::string("kvr-tool ") + command.name + ' ' + (end ? std::string(form, end) : std::string(form)));
            form = end ? end + 1 : nullptr;
        }
    }

private:
    FILE* stream_;
    bool first_ = true;
};

void printCommandUsage(FILE* stream, const ToolCommand& command)
{
    UsageLines usage(stream);
    usage.addForms(command);
    // Each command's usage ends with its own help form.
    usage.add(std::string("kvr-tool ") + command.name + " --help");
}

void printUsage(FILE* stream)
{
    UsageLines usage(stream);
    for (const ToolCommand& command : kCommands)
        usage.addForms(command);
    // The general forms follow the command forms, so a single usage block covers everything.
    usage.add("kvr-tool COMMAND --help");
    usage.add("kvr-tool --help | --version");
}

int help()
{
    // Full help goes to stdout with exit code 0, whereas usage printed after wrong arguments goes
    // to stderr.
    std::puts("kvr-tool reads recordings of the KVR-M48C drive recorder exactly as the viewer does.\n");
    printUsage(stdout);
    std::puts("\nCommands:");
    for (const ToolCommand& command : kCommands) {
        // The name is padded so the purpose starts at kPurposeColumn, which is the indent
        // printWrapped continues from.
        std::printf("  %-*s", kPurposeColumn - 2, command.name);
        printWrapped(command.purpose, kPurposeColumn);
    }
    std::putchar('\n');
    // The trailing notes start at column 0 and wrap at the same width.
    printWrapped(std::string("Times are local times of the TZ in effect. ") + kExitCodes, 0);
    return kExitOk;
}

int commandHelp(const ToolCommand& command)
{
    printCommandUsage(stdout, command);
    std::putchar('\n');
    printWrapped(command.purpose, 0);
    printWrapped(kExitCodes, 0);
    return kExitOk;
}

const ToolCommand* findCommand(const char* name)
{
    // This is a linear search using strcmp on the raw bytes of the word. Names in kCommands are
    // distinct, so at most one row matches.
    for (const ToolCommand& command : kCommands)
        if (std::strcmp(command.name, name) == 0)
            return &command;
    return nullptr;
}

int run(std::span<char*> words)
{
    // With no words at all, the general usage goes to stderr and the exit code is 2.
    if (words.empty()) {
        printUsage(stderr);
        return kExitUsage;
    }
    const QString first = QFile::decodeName(words[0]);
    // --help and --version count only as the sole word. For example, "kvr-tool --help info" is
    // looked up as a command named --help, finds none, and prints the usage with exit code 2.
    if (words.size() == 1 && isHelp(first))
        return help();
    if (words.size() == 1 && first == QStringLiteral("--version")) {
        std::printf("kvr-tool %s\n", ProgramVersion::kText);
        return kExitOk;
    }
    // The command name is matched as raw bytes. The arguments are decoded with QFile::decodeName,
    // the local file-name encoding, so paths reach the commands as the system gave them.
    const ToolCommand* command = findCommand(words[0]);
    if (!command) {
        printUsage(stderr);
        return kExitUsage;
    }
    QStringList arguments;
    for (char* word : words.subspan(1))
        arguments << QFile::decodeName(word);
    // A --help or -h anywhere after the command, even among other arguments, shows that command's
    // help and runs nothing.
    if (std::any_of(arguments.cbegin(), arguments.cend(), isHelp))
        return commandHelp(*command);
    const int code = command->run(arguments);
    // Only exit code 2 adds the command's usage on stderr, after whatever the command itself
    // printed.
    if (code == kExitUsage)
        printCommandUsage(stderr, *command);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // This call comes before run, so it takes effect ahead of every command and every help text.
    applyDesktopLanguage();
    try {
        // argv + 1 skips the program's own name, leaving argc - 1 words.
        return run(std::span(argv + 1, static_cast<std::size_t>(argc - 1)));
    } catch (const Exception& e) {
        printLine(stderr, e.message());
    } catch (const std::exception& e) {
        printLine(stderr, e.what());
    }
    return kExitFailure;
}
