// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/FirmInfo.h"
#include "errors/Exception.h"

#include <QDate>
#include <QString>

// Where the two files live on the card.
QString settingsFilePath(const QString& cardFolder); // DREC.INI
QString firmwareFilePath(const QString& cardFolder); // FIRMINFO.DAT

// The per-key setters: each adds the key when absent and stores its value.
void setBuzzer(FirmInfo& settings, int on);             // 1 on, 0 off
void setRecordingMode(FirmInfo& settings, int standard); // 1 standard, 0 long-time
void setSensitivity1(FirmInfo& settings, int value);
void setSensitivity2(FirmInfo& settings); // 100
void setSensitivity3(FirmInfo& settings); // 200
void setSensitivity4(FirmInfo& settings); // 40

// The moment the recorder takes over at its next power-on, in local time as
// the user entered it.
struct ClockSetting {
    QDate date;
    int hour = 0;
    int minute = 0;
};
// The dates the recorder's two-digit year can hold.
inline const QDate kFirstClockDate{2001, 1, 1};
inline const QDate kLastClockDate{2099, 12, 31};
// Stores YY MM DD hh mm exactly as given. FirmInfoException 5021, with the
// dates above below it, when they are not a local time the system can
// convert (or lie outside those dates); a time the clock skips at a
// daylight-saving change is kept as entered, not moved.
void setDateTime(FirmInfo& settings, const ClockSetting& clock);

// A settings file that could not be written: text 5020, and below it the
// file and the system's reason.
class SettingsWriteException : public Exception {
public:
    using Exception::Exception;
};

// Writes `settings` as a DREC.INI file at `path`. With `merge`, the records
// of the file already there whose keys `settings` lacks are appended first,
// in their order, as far as they fit (an unreadable old file merges
// nothing). Check bytes are set in `settings`, which then holds exactly what
// the file holds. The file is verified before it replaces the old one, so a
// failure leaves the old file as it was: SettingsWriteException when it
// cannot be written, FirmInfoException 5019 or 5007 when the read-back
// fails or differs. Returns what the user should still be told: empty, or
// that the new file could not be made read-only and why.
QString writeSettingsFile(FirmInfo& settings, const QString& path, bool merge);

// The warning after a failed write: the SettingsWriteException's own text,
// or 5020 above the text of any other failure.
QString settingsWriteWarning(const Exception& failure);

// `text` with the notice a write returned below it.
QString withNotice(const QString& text, const QString& notice);

// Reads `path` back and compares it with `settings`, record by record.
// FirmInfoException 5019 when it cannot be read, 5007 when it differs.
void verifySettingsFile(const FirmInfo& settings, const QString& path);

// The standard settings: buzzer off, the four sensitivities at their
// standard values.
FirmInfo standardSettings();
// The standard settings, written over DREC.INI in `cardFolder` without merge.
// Raises and returns as writeSettingsFile; the old file then stays.
QString writeDefaultSettings(const QString& cardFolder);
