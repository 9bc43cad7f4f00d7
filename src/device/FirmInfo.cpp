// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/FirmInfo.h"

#include "device/CardFile.h"
#include "errors/Exception.h"
#include "recording/RecordingFormat.h"
#include "text/TextTable.h"

#include <algorithm>

namespace {

std::uint8_t xorOf(const std::uint8_t* bytes, int count)
{
    // Zero when `count` is 0.
    std::uint8_t x = 0;
    for (int i = 0; i < count; ++i)
        x ^= bytes[i];
    return x;
}

[[noreturn]] void throwNoRecord()
{
    // The empty text marks a missing key or a full set, unlike the 5019 text that read throws.
    throw FirmInfoException(QString());
}

} // namespace

SettingRecord SettingRecord::forKey(SettingKey key)
{
    SettingRecord record;
    // 0xFF marks unused value bytes. The check byte also stays 0xFF until seal.
    record.bytes.fill(0xFF);
    // Example: key 0x0306 gives 03 06 FF FF FF FF FF FF.
    RecordingFormat::writeU16(record.bytes.data(), key);
    return record;
}

SettingKey SettingRecord::key() const
{
    return RecordingFormat::readU16(bytes.data());
}

std::uint8_t SettingRecord::expectedCheck() const
{
    return xorOf(bytes.data(), kCheckOffset);
}

std::array<std::uint8_t, SettingsHeader::kSize> SettingsHeader::make()
{
    const RecordingFormat::Version version = RecordingFormat::dataVersion();
    // The final 0 is a placeholder. The check covers bytes 1..6, so byte 0 is left out of it.
    std::array<std::uint8_t, kSize> header = {0x00, 0x01, version.major, version.minor, 0xFF, 0xFF, 0xFF, 0};
    header[7] = xorOf(header.data() + 1, 6);
    return header;
}

bool SettingsHeader::isValid(const std::uint8_t* header)
{
    const RecordingFormat::Version version = RecordingFormat::dataVersion();
    // Bytes 4..6 are not compared with any value; they count only through the check byte.
    return header[0] == 0x00 && header[1] == 0x01 && header[2] == version.major && header[3] == version.minor &&
           header[7] == xorOf(header + 1, 6);
}

std::uint8_t* FirmInfo::find(SettingKey key)
{
    // The scan runs from the front, so when a file holds a key twice the first record wins.
    for (int i = 0; i < count_; ++i)
        if (record(i).key() == key)
            return record(i).value();
    throwNoRecord();
}

bool FirmInfo::contains(SettingKey key) const
{
    return std::any_of(records_.begin(), records_.begin() + count_,
                       [key](const SettingRecord& r) { return r.key() == key; });
}

std::uint8_t* FirmInfo::findOrAdd(SettingKey key)
{
    // Testing contains first keeps keys added in memory unique, and find cannot throw on this
    // path.
    if (contains(key))
        return find(key);
    if (count_ >= SETTINGS_CAPACITY)
        throwNoRecord();
    // The new record is not sealed. Its check byte stays 0xFF until writeSettingsFile seals it.
    record(count_) = SettingRecord::forKey(key);
    return record(count_++).value();
}

bool FirmInfo::appendIntact(const SettingRecord& r)
{
    // A full set and a record with a bad check byte both give false. read's parser ignores the
    // result, so it simply moves to the next record.
    if (count_ >= SETTINGS_CAPACITY || !r.isIntact())
        return false;
    record(count_++) = r;
    return true;
}

bool FirmInfo::operator==(const FirmInfo& other) const
{
    // Only the first count_ records are compared; slots past them keep leftovers from clear or
    // earlier reads.
    return count_ == other.count_ &&
           std::equal(records_.begin(), records_.begin() + count_, other.records_.begin());
}

void FirmInfo::readSettingsFile(const QString& path)
{
    read(path, 0);
}

void FirmInfo::readFirmwareFile(const QString& path)
{
    read(path, kFirmwarePrefixSize);
}

void FirmInfo::read(const QString& path, int prefixSize)
{
    // Clearing first means that whatever the file holds, no earlier record survives into the
    // result.
    clear();
    CardFileReader file(path);
    SettingsParser parser(*this, prefixSize);
    // Once the set is full the rest of the file cannot change it.
    std::array<std::uint8_t, 4096> chunk;
    // The loop stops once the parser is done, so the rest of the file is not read.
    while (file.isOpen() && !parser.done()) {
        const long long n = file.read(chunk.data(), static_cast<long long>(chunk.size()));
        if (n < 0)
            break;
        parser.feed(chunk.data(), static_cast<std::size_t>(n));
        // A read shorter than the chunk is taken as the end of the file.
        if (n < static_cast<long long>(chunk.size()))
            break;
    }
    // A file that ends inside the prefix or header leaves the parser short of Records, which gives
    // the same 5019 as a wrong header.
    if (!file.isOpen() || !parser.headerValid()) {
        clear();
        throw FirmInfoException(resourceText(TextId::CannotReadSettings));
    }
}

SettingsParser::SettingsParser(FirmInfo& target, int prefixSize)
    : target_(target), state_(prefixSize > 0 ? State::Prefix : State::Header), prefixLeft_(prefixSize)
{
}

bool SettingsParser::done() const
{
    return state_ == State::Rejected || (state_ == State::Records && target_.count() >= FirmInfo::SETTINGS_CAPACITY);
}

void SettingsParser::feed(const std::uint8_t* data, std::size_t size)
{
    while (size > 0 && !done()) {
        if (state_ == State::Prefix) {
            // Example: with a 16-byte prefix and a 4096-byte chunk, 16 bytes are skipped and
            // `continue` hands the other 4080 to the header in the same call.
            const std::size_t skip = std::min(size, static_cast<std::size_t>(prefixLeft_));
            prefixLeft_ -= static_cast<int>(skip);
            data += skip;
            size -= skip;
            if (prefixLeft_ == 0)
                state_ = State::Header;
            continue;
        }
        // Header and record are both eight bytes, so one buffer gathers either one across chunks.
        // Example: a chunk that ends 3 bytes into a record leaves pendingSize_ at 3, and the next
        // feed supplies the other 5.
        const std::size_t take = std::min(size, pending_.size() - pendingSize_);
        std::copy_n(data, take, pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_));
        pendingSize_ += take;
        data += take;
        size -= take;
        // A trailing piece of a record stays pending and is never appended.
        if (pendingSize_ < pending_.size())
            return;
        pendingSize_ = 0;
        if (state_ == State::Header)
            state_ = SettingsHeader::isValid(pending_.data()) ? State::Records : State::Rejected;
        else
            target_.appendIntact(SettingRecord{pending_});
    }
}

void putBcd(std::uint8_t* value, int digits, std::uint64_t number)
{
    // Writes digits/2 bytes. Example: 4 digits of 45 give 00 45.
    RecordingFormat::encodeBcd(value, digits / 2, number);
}

std::int64_t readBcd(const std::uint8_t* value, int digits)
{
    return RecordingFormat::decodeBcd(value, digits / 2);
}
