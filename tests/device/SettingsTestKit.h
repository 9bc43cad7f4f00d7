// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/FirmInfo.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Bytes written as the recorder's documents show them: "00 01 04 02".
inline QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QByteArray standardHeader()
{
    return hexBytes("00 01 04 02 FF FF FF F8");
}

// A sealed record of `key` with its first value bytes.
inline QByteArray recordBytes(SettingKey key, std::initializer_list<std::uint8_t> value)
{
    SettingRecord record = SettingRecord::forKey(key);
    std::copy(value.begin(), value.end(), record.value());
    record.seal();
    return QByteArray(reinterpret_cast<const char*>(record.bytes.data()), SettingRecord::kSize);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray recordsOf(const FirmInfo& settings)
{
    QByteArray bytes;
    for (int i = 0; i < settings.count(); ++i)
        bytes.append(reinterpret_cast<const char*>(settings.record(i).bytes.data()), SettingRecord::kSize);
    return bytes;
}

// Every name in the folder, hidden ones included: no temporary file may stay.
inline QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
