// SPDX-License-Identifier: GPL-3.0-or-later
// Writes seeds for the settings fuzzer into a folder: a settings file with a
// few records and trailing bytes, one with more records than fit, and a
// firmware report with its prefix.

#include "device/FirmInfo.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>

namespace {

QByteArray header()
{
    const auto bytes = SettingsHeader::make();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

QByteArray records(int count, bool damageOne)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        SettingRecord record = SettingRecord::forKey(static_cast<SettingKey>(0x0800 + i));
        record.value()[0] = static_cast<std::uint8_t>(i);
        record.seal();
        if (damageOne && i == 1)
            record.bytes[SettingRecord::kCheckOffset] ^= 0x01;
        out.append(reinterpret_cast<const char*>(record.bytes.data()), SettingRecord::kSize);
    }
    return out;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: fuzz-settings-seed DIR\n", stderr);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const bool written = write(folder + "/small.INI", header() + records(4, true) + QByteArray(3, '\x7F')) &&
                         write(folder + "/full.INI", header() + records(FirmInfo::SETTINGS_CAPACITY + 3, false)) &&
                         write(folder + "/firminfo.DAT", QByteArray(kFirmwarePrefixSize, '\0') + header() + records(2, false));
    return written ? 0 : 1;
}
