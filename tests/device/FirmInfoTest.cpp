// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestKit.h"

#include "device/FirmInfo.h"
#include "errors/Exception.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the file as firmware or settings, checks the set was left empty, and returns the
// exception's message; "read" comes back when nothing was thrown, which matches no expected text.
QString readFailure(const QString& path, bool firmware)
{
    FirmInfo settings;
    try {
        firmware ? settings.readFirmwareFile(path) : settings.readSettingsFile(path);
    } catch (const FirmInfoException& e) {
        EXPECT_EQ(settings.count(), 0);
        return e.message();
    }
    return QStringLiteral("read");
}

struct RejectedFile {
    const char* defect;
    QByteArray bytes;
    bool firmware;
};

} // namespace

// Each rejected header is the standard eight bytes with the version, the last byte or the first
// byte changed; the firmware cases give too few bytes after the prefix, or put a header inside it.
TEST(FirmInfoTest, ReadingRejectsMissingShortAndForeignHeaders)
{
    TempDir dir;
    const QByteArray prefix(kFirmwarePrefixSize, '\0');
    const RejectedFile cases[] = {
        {"empty", QByteArray(), false},
        {"header cut short", standardHeader().left(7), false},
        {"other version", hexBytes("00 01 04 01 FF FF FF FB") + recordBytes(KEY_BUZZER, {0x01}), false},
        {"bad header check", hexBytes("00 01 04 02 FF FF FF F7"), false},
        {"first byte not zero", hexBytes("01 01 04 02 FF FF FF F8"), false},
        {"prefix only", prefix, true},
        {"prefix and short header", prefix + standardHeader().left(4), true},
        {"header where the prefix belongs", standardHeader() + recordBytes(KEY_BUZZER, {0x01}), true},
    };
    const QString cannotRead = resourceText(TextId::CannotReadSettings);
    for (const RejectedFile& c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.defect));
        writeFile(path, c.bytes);
        EXPECT_EQ(readFailure(path, c.firmware), cannotRead) << c.defect;
    }
    // A missing file and a folder give the same text as every damaged file.
    EXPECT_EQ(readFailure(dir.file(QStringLiteral("missing")), false), cannotRead);
    EXPECT_EQ(readFailure(dir.path(), false), cannotRead) << "a folder";
}

// Opening a FIFO that has no writer blocks, so this test would hang unless the reader refuses it
// first.
TEST(FirmInfoTest, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("DREC.INI"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_EQ(readFailure(path, false), resourceText(TextId::CannotReadSettings));
}

// Trailing bytes shorter than a record are dropped, and so is a record that fails its own check,
// while the intact records keep their file order.
TEST(FirmInfoTest, ReadingKeepsIntactRecordsInOrderUpToTheCapacity)
{
    TempDir dir;
    const QByteArray buzzer = recordBytes(KEY_BUZZER, {0x01});
    QByteArray damaged = recordBytes(KEY_DATE_TIME, {0x11, 0x03, 0x15, 0x08, 0x30});
    // One bit is flipped in the clock record's last byte, so only that record is damaged.
    damaged[7] = static_cast<char>(damaged[7] ^ 0x01);
    const QByteArray mode = recordBytes(KEY_RECORDING_MODE, {0x00});

    for (int trailing = 0; trailing < SettingRecord::kSize; ++trailing) {
        const QString path = dir.file(QStringLiteral("DREC.INI"));
        writeFile(path, standardHeader() + buzzer + damaged + mode + QByteArray(trailing, '\x01'));
        FirmInfo settings;
        settings.readSettingsFile(path);
        EXPECT_EQ(recordsOf(settings), buzzer + mode) << trailing << " trailing bytes";
    }

    // 80 intact records, the first two alike: the set keeps 78, look-ups find the first.
    QByteArray many = standardHeader() + recordBytes(KEY_BUZZER, {0x05});
    // Keys from 0x2002 up fill the file, with record 1 repeating the buzzer key so that a
    // duplicate sits inside the kept part.
    for (int i = 1; i < 80; ++i)
        many += recordBytes(static_cast<SettingKey>(i == 1 ? KEY_BUZZER : 0x2000 + i), {0x00});
    const QString full = dir.file(QStringLiteral("FULL.INI"));
    writeFile(full, many);
    FirmInfo settings;
    settings.readSettingsFile(full);
    EXPECT_EQ(settings.count(), FirmInfo::SETTINGS_CAPACITY);
    // mid skips the eight-byte header; the kept records are the file's first ones byte for byte,
    // duplicate included.
    EXPECT_EQ(recordsOf(settings), many.mid(8, 8 * FirmInfo::SETTINGS_CAPACITY));
    // Two BCD digits of the first buzzer record give 5, not the duplicate's 0.
    EXPECT_EQ(readBcd(settings.find(KEY_BUZZER), 2), 5);

    // Reading again into the same set drops the records it held.
    writeFile(full, standardHeader());
    settings.readSettingsFile(full);
    EXPECT_EQ(settings.count(), 0) << "a header alone is an empty set";
}

// The first bytes form a valid header and a buzzer record, yet only the record after the real
// header counts.
TEST(FirmInfoTest, FirmwareFileSkipsItsPrefixWhateverItHolds)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("FIRMINFO.DAT"));
    // A prefix that looks like a header with a record must not count.
    const QByteArray prefix = hexBytes("00 01 04 02 FF FF FF F8") + recordBytes(KEY_BUZZER, {0x01});
    writeFile(path, prefix + standardHeader() + recordBytes(KEY_RECORDING_MODE, {0x00}));
    FirmInfo settings;
    settings.readFirmwareFile(path);
    ASSERT_EQ(settings.count(), 1);
    EXPECT_EQ(readBcd(settings.find(KEY_RECORDING_MODE), 2), 0);
    try {
        settings.find(KEY_BUZZER);
        ADD_FAILURE() << "the prefix was read";
    } catch (const FirmInfoException& e) {
        // An absent key throws with an empty message.
        EXPECT_TRUE(e.message().isEmpty());
    }
}

// findOrAdd returns the same pointer for a key it already holds and adds records up to the
// capacity; past that a new key throws and the count stays.
TEST(FirmInfoTest, FindOrAddAppendsUniqueKeysUntilFull)
{
    FirmInfo settings;
    std::uint8_t* value = settings.findOrAdd(KEY_BUZZER);
    EXPECT_EQ(value, settings.findOrAdd(KEY_BUZZER));
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.record(0).bytes, (std::array<std::uint8_t, 8>{0x03, 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "a fresh record is sealed only when written";
    for (int i = 1; i < FirmInfo::SETTINGS_CAPACITY; ++i)
        settings.findOrAdd(static_cast<SettingKey>(0x2000 + i));
    EXPECT_THROW(settings.findOrAdd(0x7777), FirmInfoException);
    EXPECT_EQ(settings.count(), FirmInfo::SETTINGS_CAPACITY);
    EXPECT_THROW(FirmInfo().find(KEY_BUZZER), FirmInfoException);
}

// putBcd writes digits/2 bytes, two decimal digits per byte with the most significant first,
// dropping higher digits: 2011 in two digits is 11 and 12345 in four is 23 45.
TEST(FirmInfoTest, PackedBcdKeepsTheLowestDigits)
{
    struct Case {
        std::uint64_t number;
        int digits;
        QByteArray bytes;
        std::int64_t readBack;
    };
    const Case cases[] = {
        {45, 4, hexBytes("00 45"), 45},     {100, 4, hexBytes("01 00"), 100}, {1, 2, hexBytes("01"), 1},
        {2011, 2, hexBytes("11"), 11},      {12345, 4, hexBytes("23 45"), 2345},
        {2359, 10, hexBytes("00 00 00 23 59"), 2359},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 5> value;
        // 0xFF shows any byte written past the digits.
        value.fill(0xFF);
        putBcd(value.data(), c.digits, c.number);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(value.data()), c.digits / 2), c.bytes) << c.number;
        if (c.digits < 10) {
            EXPECT_EQ(value[static_cast<std::size_t>(c.digits / 2)], 0xFF) << "bytes past the digits stay";
        }
        EXPECT_EQ(readBcd(value.data(), c.digits), c.readBack);
    }
}
