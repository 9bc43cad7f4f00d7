// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "ToolOutput.h"

#include "device/SettingsFile.h"
#include "errors/Exception.h"
#include "text/JsonWriter.h"
#include "text/TextTable.h"

#include <QRegularExpression>
#include <optional>

namespace {

// One file's records as 16 hex digits each, in file order; null when the
// file cannot be read.
void writeRecords(JsonWriter& json, const char* key, const QString& path, bool firmware)
{
    FirmInfo settings;
    try {
        // The flag picks which reader parses the file. A FirmInfoException from either makes this
        // member null instead of ending the command, so one unreadable file still lets the other
        // be shown.
        firmware ? settings.readFirmwareFile(path) : settings.readSettingsFile(path);
    } catch (const FirmInfoException&) {
        json.key(key).null();
        return;
    }
    json.beginArray(key);
    for (int i = 0; i < settings.count(); ++i) {
        const auto& bytes = settings.record(i).bytes;
        // Each record's kSize bytes become upper-case hex, two digits per byte: bytes 0x0a and
        // 0xff give "0AFF".
        json.value(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), SettingRecord::kSize).toHex().toUpper()));
    }
    json.endArray();
}

int show(const QString& cardFolder)
{
    JsonWriter json;
    json.beginObject();
    // Both keys always appear, and the command exits 0 even when one or both are null.
    writeRecords(json, "drec", settingsFilePath(cardFolder), false);
    writeRecords(json, "firminfo", firmwareFilePath(cardFolder), true);
    json.endObject();
    printLine(stdout, QString::fromStdString(json.text()));
    return kExitOk;
}

std::optional<int> onOff(const QString& text, const char* on, const char* off)
{
    // Only an exact, case-sensitive match counts: "On" is neither and makes the request fail.
    if (text == QLatin1String(on))
        return 1;
    if (text == QLatin1String(off))
        return 0;
    return std::nullopt;
}

// "YYYY-MM-DD HH:MM"; whether the moment is one the recorder can take is
// left to setDateTime.
std::optional<ClockSetting> parseClock(const QString& text)
{
    // The static keeps the compiled pattern across calls. Captures 1 to 3 build the date and 4 and
    // 5 follow it, in the order the aggregate below takes them.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return ClockSetting{QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                        m.captured(4).toInt(), m.captured(5).toInt()};
}

// A member stays absent unless its option was given, and no setter is called for an absent member
// in the write below.
struct SetRequest {
    std::optional<int> buzzer;
    std::optional<int> mode;
    std::optional<ClockSetting> clock;
};

// Each option at most once, each value understood; at least one option.
std::optional<SetRequest> parseSet(const QStringList& options)
{
    SetRequest request;
    // Options must come as option-value pairs, and at least one pair is needed: "--buzzer" alone,
    // or nothing at all, is wrong arguments.
    if (options.isEmpty() || options.size() % 2 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < options.size(); i += 2) {
        const QString& option = options[i];
        const QString& value = options[i + 1];
        bool understood = false;
        // The tests on the already-set members make a repeated option fall through with understood
        // false, just like an unknown option. --mode maps "standard" to 1 and "long" to 0.
        if (option == QStringLiteral("--buzzer") && !request.buzzer)
            understood = (request.buzzer = onOff(value, "on", "off")).has_value();
        else if (option == QStringLiteral("--mode") && !request.mode)
            understood = (request.mode = onOff(value, "standard", "long")).has_value();
        else if (option == QStringLiteral("--clock") && !request.clock)
            understood = (request.clock = parseClock(value)).has_value();
        if (!understood)
            return std::nullopt;
    }
    return request;
}

// Runs one write as the dialogs do; the outcome goes to the terminal, and
// a file left writable is said so on stderr.
template <class Write>
int report(Write write)
{
    // write returns a notice, empty when there is nothing to add. Any Exception it throws ends in
    // its message on stderr and exit code 1, without the success line.
    QString notice;
    try {
        notice = write();
    } catch (const Exception& e) {
        printLine(stderr, e.message());
        return kExitFailure;
    }
    printLine(stdout, resourceText(TextId::SettingsWritten));
    if (!notice.isEmpty())
        printLine(stderr, notice);
    return kExitOk;
}

} // namespace

int settingsCommand(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return kExitUsage;
    const QString& action = arguments[0];
    const QString& cardFolder = arguments[1];
    // show and reset take exactly DIR. Extra words make them miss these tests and end as wrong
    // arguments at the check below.
    if (action == QStringLiteral("show") && arguments.size() == 2)
        return show(cardFolder);
    if (action == QStringLiteral("reset") && arguments.size() == 2)
        return report([&] { return writeDefaultSettings(cardFolder); });
    if (action != QStringLiteral("set"))
        return kExitUsage;
    // Everything after DIR is parsed as set options.
    const std::optional<SetRequest> request = parseSet(arguments.mid(2));
    if (!request)
        return kExitUsage;
    return report([&] {
        // The settings start default-constructed and receive only the requested changes, in
        // buzzer, mode, clock order. writeSettingsFile then writes them at settingsFilePath, and
        // its returned notice goes to report.
        FirmInfo settings;
        if (request->buzzer)
            setBuzzer(settings, *request->buzzer);
        if (request->mode)
            setRecordingMode(settings, *request->mode);
        if (request->clock)
            setDateTime(settings, *request->clock);
        return writeSettingsFile(settings, settingsFilePath(cardFolder), true);
    });
}
