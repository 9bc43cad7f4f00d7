// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demo/DemoFirmwareReport.h"

#include "device/SettingsFile.h"
#include "errors/Exception.h"

#include <QFile>

QString writeDemoFirmwareReport(const QString& cardFolder)
{
    // Starts from the standard settings and changes only the recording mode, to 1.
    FirmInfo report = standardSettings();
    setRecordingMode(report, 1);

    // The file is laid out as this zero-filled prefix, then the settings header, then
    // SettingRecord::kSize bytes per record in record order, each record sealed before its bytes
    // are copied.
    QByteArray bytes(kFirmwarePrefixSize, '\0'); // the recorder's own prefix: nobody reads it
    const auto header = SettingsHeader::make();
    bytes.append(reinterpret_cast<const char*>(header.data()), header.size());
    for (int i = 0; i < report.count(); ++i) {
        SettingRecord& record = report.record(i);
        record.seal();
        bytes.append(reinterpret_cast<const char*>(record.bytes.data()), SettingRecord::kSize);
    }

    const QString path = firmwareFilePath(cardFolder);
    QFile file(path);
    // A failed open, a short write or a failed flush each raise IOException, carrying the path and
    // QFile's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw IOException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return path;
}
