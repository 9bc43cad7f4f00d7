// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SettingsFile.h"

#include "device/CardFile.h"
#include "errors/Exception.h"
#include "files/FileWriteException.h"
#include "text/TextTable.h"

#include <ctime>

namespace {

// Two BCD digits fill one value byte, and four fill two.
constexpr int kOneByte = 2;  // BCD digits
constexpr int kTwoBytes = 4; // BCD digits
constexpr int kSensitivity2 = 100;
constexpr int kSensitivity3 = 200;
constexpr int kSensitivity4 = 40;
constexpr int kStandardSensitivity1 = 45;

void setValue(FirmInfo& settings, SettingKey key, int digits, std::uint64_t value)
{
    // findOrAdd throws FirmInfoException with an empty text when the key is absent and the set is
    // full.
    putBcd(settings.findOrAdd(key), digits, value);
}

// Whether the system can place these fields on its time line. The result
// only decides validity: mktime moves a time inside a daylight-saving gap,
// and the user's fields are what the recorder must get.
bool isConvertibleLocalTime(const ClockSetting& clock)
{
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2001 becomes 101.
    tm.tm_year = clock.date.year() - 1900;
    tm.tm_mon = clock.date.month() - 1;
    tm.tm_mday = clock.date.day();
    tm.tm_hour = clock.hour;
    tm.tm_min = clock.minute;
    // -1 lets mktime decide daylight saving itself instead of assuming standard time.
    tm.tm_isdst = -1;
    // Only the failure value matters; the fields mktime normalizes in tm are thrown away.
    return std::mktime(&tm) != static_cast<std::time_t>(-1);
}

void mergeOldRecords(FirmInfo& settings, const QString& path)
{
    // The old file goes into its own set, so a failed read leaves `settings` untouched.
    FirmInfo old;
    try {
        old.readSettingsFile(path);
        for (int i = 0; i < old.count(); ++i) {
            const SettingRecord& record = old.record(i);
            // Keys already in `settings` keep their new values. The read only appends intact
            // records, so a failed append means the set is full, and the loop stops there.
            if (!settings.contains(record.key()) && !settings.appendIntact(record))
                break;
        }
    } catch (const FirmInfoException&) {
        // No old file or a foreign one: nothing to merge.
    }
}

QByteArray fileBytes(const FirmInfo& settings)
{
    const auto header = SettingsHeader::make();
    // The header comes first, then the records in order: 8 + 8 × count bytes, for example 48 for
    // five records.
    QByteArray bytes(reinterpret_cast<const char*>(header.data()), header.size());
    for (int i = 0; i < settings.count(); ++i)
        bytes.append(reinterpret_cast<const char*>(settings.record(i).bytes.data()), SettingRecord::kSize);
    return bytes;
}

} // namespace

QString settingsFilePath(const QString& cardFolder)
{
    return cardFolder + QStringLiteral("/DREC.INI");
}

QString firmwareFilePath(const QString& cardFolder)
{
    return cardFolder + QStringLiteral("/FIRMINFO.DAT");
}

void setBuzzer(FirmInfo& settings, int on)
{
    // `on` becomes two BCD digits: 1 gives 01 FF FF FF FF.
    setValue(settings, KEY_BUZZER, kOneByte, static_cast<std::uint64_t>(on));
}

void setRecordingMode(FirmInfo& settings, int standard)
{
    setValue(settings, KEY_RECORDING_MODE, kOneByte, static_cast<std::uint64_t>(standard));
}

void setSensitivity1(FirmInfo& settings, int value)
{
    setValue(settings, KEY_SENSITIVITY_1, kTwoBytes, static_cast<std::uint64_t>(value));
}

void setSensitivity2(FirmInfo& settings)
{
    setValue(settings, KEY_SENSITIVITY_2, kTwoBytes, kSensitivity2);
}

void setSensitivity3(FirmInfo& settings)
{
    setValue(settings, KEY_SENSITIVITY_3, kTwoBytes, kSensitivity3);
}

void setSensitivity4(FirmInfo& settings)
{
    setValue(settings, KEY_SENSITIVITY_4, kTwoBytes, kSensitivity4);
}

void setDateTime(FirmInfo& settings, const ClockSetting& clock)
{
    // isConvertibleLocalTime runs last, so mktime only sees fields that are already in range.
    const bool valid = clock.date.isValid() && clock.date >= kFirstClockDate && clock.date <= kLastClockDate &&
                       clock.hour >= 0 && clock.hour <= 23 && clock.minute >= 0 && clock.minute <= 59 &&
                       isConvertibleLocalTime(clock);
    if (!valid)
        throw FirmInfoException(resourceText(TextId::DateTimeOutOfRange) + QLatin1Char('\n') +
                                resourceText(TextId::ClockRange));
    std::uint8_t* value = settings.findOrAdd(KEY_DATE_TIME);
    // year % 100 turns 2001 into 1, stored as BCD 01. The five fields fill the five value bytes,
    // one each.
    const int fields[] = {clock.date.year() % 100, clock.date.month(), clock.date.day(), clock.hour, clock.minute};
    for (int i = 0; i < SettingRecord::kValueSize; ++i)
        putBcd(value + i, kOneByte, static_cast<std::uint64_t>(fields[i]));
}

QString writeSettingsFile(FirmInfo& settings, const QString& path, bool merge)
{
    // Merging runs before sealing, so merged records are sealed along with the rest.
    if (merge)
        mergeOldRecords(settings, path);
    // Records fresh from findOrAdd still carry check byte 0xFF. Unsealed, they would fail isIntact
    // on read-back and be skipped, and the verify would report 5007.
    for (int i = 0; i < settings.count(); ++i)
        settings.record(i).seal();
    try {
        // The lambda reads back the written path and throws FirmInfoException on a mismatch. That
        // exception is not caught here, so it reaches the caller unwrapped.
        return replaceCardFile(path, fileBytes(settings),
                               [&settings](const QString& written) { verifySettingsFile(settings, written); });
    } catch (const FileWriteException& e) {
        // Only write failures get 5020 as their headline.
        throw SettingsWriteException(underHeadline(resourceText(TextId::CannotWriteSettings), e));
    }
}

QString settingsWriteWarning(const Exception& failure)
{
    // A SettingsWriteException already carries 5020, so adding the headline again would repeat it.
    if (dynamic_cast<const SettingsWriteException*>(&failure))
        return failure.message();
    return underHeadline(resourceText(TextId::CannotWriteSettings), failure);
}

QString withNotice(const QString& text, const QString& notice)
{
    // With an empty notice the text comes back alone, with no trailing newline.
    return notice.isEmpty() ? text : text + QLatin1Char('\n') + notice;
}

void verifySettingsFile(const FirmInfo& settings, const QString& path)
{
    FirmInfo written;
    written.readSettingsFile(path);
    // The comparison covers the count and every record byte in order, so a record that was skipped
    // or reordered counts as a difference.
    if (!(written == settings))
        throw FirmInfoException(resourceText(TextId::SomeFilesNotExtracted));
}

FirmInfo standardSettings()
{
    FirmInfo settings;
    // The call order sets the file order. The recording mode and the clock are left out.
    setBuzzer(settings, 0);
    setSensitivity1(settings, kStandardSensitivity1);
    setSensitivity2(settings);
    setSensitivity3(settings);
    setSensitivity4(settings);
    return settings;
}

QString writeDefaultSettings(const QString& cardFolder)
{
    FirmInfo settings = standardSettings();
    // No merge, so records in the old file do not carry over.
    return writeSettingsFile(settings, settingsFilePath(cardFolder), false);
}
