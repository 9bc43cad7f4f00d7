// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as DREC.INI and as FIRMINFO.DAT, read from a file and fed
// to the parser in two pieces; both ways must give the same records, all
// intact and at most the capacity.

#include "device/FirmInfo.h"
#include "errors/Exception.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readBothWays(const QString& path, const std::uint8_t* data, std::size_t size, int prefixSize)
{
    FirmInfo fromFile;
    bool readable = true;
    try {
        prefixSize == 0 ? fromFile.readSettingsFile(path) : fromFile.readFirmwareFile(path);
    } catch (const FirmInfoException&) {
        readable = false;
    }

    FirmInfo fed;
    SettingsParser parser(fed, prefixSize);
    const std::size_t split = size == 0 ? 0 : data[0] % size;
    parser.feed(data, split);
    parser.feed(data + split, size - split);

    check(readable == parser.headerValid());
    check(!readable || fromFile == fed);
    check(fed.count() <= FirmInfo::SETTINGS_CAPACITY);
    for (int i = 0; i < fed.count(); ++i)
        check(fed.record(i).isIntact());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/kvr-fuzz-settings-%1.INI").arg(::getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    readBothWays(path, data, size, 0);
    readBothWays(path, data, size, kFirmwarePrefixSize);
    return 0;
}
