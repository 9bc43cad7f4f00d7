// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// The recorder's settings travel as records of eight bytes: a big-endian key,
// five value bytes of packed BCD (unused ones 0xFF) and a check byte, the XOR
// of the seven before it. DREC.INI (written by the viewer) and FIRMINFO.DAT
// (written by the recorder) both hold them behind an eight-byte header.

using SettingKey = std::uint16_t;

constexpr SettingKey KEY_DATE_TIME = 0x0101;
constexpr SettingKey KEY_BUZZER = 0x0306;
constexpr SettingKey KEY_RECORDING_MODE = 0x1801;
constexpr SettingKey KEY_SENSITIVITY_1 = 0x0801;
constexpr SettingKey KEY_SENSITIVITY_2 = 0x0802;
constexpr SettingKey KEY_SENSITIVITY_3 = 0x0803;
constexpr SettingKey KEY_SENSITIVITY_4 = 0x0804;

struct SettingRecord {
    static constexpr int kSize = 8;
    static constexpr int kValueOffset = 2;
    static constexpr int kValueSize = 5;
    static constexpr int kCheckOffset = 7;

    std::array<std::uint8_t, kSize> bytes;

    // A record made in memory: all 0xFF but its key; sealed when written.
    static SettingRecord forKey(SettingKey key);

    SettingKey key() const;
    std::uint8_t* value() { return bytes.data() + kValueOffset; }
    const std::uint8_t* value() const { return bytes.data() + kValueOffset; }
    // XOR of the bytes before the check byte.
    std::uint8_t expectedCheck() const;
    bool isIntact() const { return bytes[kCheckOffset] == expectedCheck(); }
    void seal() { bytes[kCheckOffset] = expectedCheck(); }

    bool operator==(const SettingRecord&) const = default;
};

// The eight-byte header of both files: 00 01, the data version, three bytes
// nobody checks, and the XOR of bytes 1..6.
namespace SettingsHeader {
constexpr int kSize = 8;
std::array<std::uint8_t, kSize> make();
bool isValid(const std::uint8_t* header);
} // namespace SettingsHeader

// FIRMINFO.DAT starts with sixteen bytes the viewer never looks at.
constexpr int kFirmwarePrefixSize = 16;

// The records of one settings file, in file order. Read from a file a key may
// occur twice (look-ups find the first); added in memory keys are unique.
class FirmInfo {
public:
    static constexpr int SETTINGS_CAPACITY = 78;

    FirmInfo() = default;
    virtual ~FirmInfo() = default;

    // The value bytes of the first record with `key`. FirmInfoException with
    // an empty text when there is none.
    std::uint8_t* find(SettingKey key);
    // As find, but appends a fresh record when the key is absent.
    // FirmInfoException with an empty text when the set is full.
    std::uint8_t* findOrAdd(SettingKey key);
    bool contains(SettingKey key) const;

    // Replace the set with the records of a DREC.INI or FIRMINFO.DAT file.
    // FirmInfoException 5019 when the file is missing, not a regular file,
    // or its header is short or wrong. Records with a bad check byte, those
    // beyond the capacity and a trailing piece of a record are skipped.
    void readSettingsFile(const QString& path);
    void readFirmwareFile(const QString& path);

    int count() const { return count_; }
    const SettingRecord& record(int index) const { return records_[static_cast<std::size_t>(index)]; }
    SettingRecord& record(int index) { return records_[static_cast<std::size_t>(index)]; }
    // Appends a copy when there is room and it is intact; false otherwise.
    bool appendIntact(const SettingRecord& record);
    void clear() { count_ = 0; }

    bool operator==(const FirmInfo& other) const;

private:
    void read(const QString& path, int prefixSize);

    std::array<SettingRecord, SETTINGS_CAPACITY> records_{};
    int count_ = 0;
};

// Reads file bytes as they arrive, in pieces of any size, into a FirmInfo:
// the prefix is skipped, the header checked, whole records appended.
class SettingsParser {
public:
    SettingsParser(FirmInfo& target, int prefixSize);

    void feed(const std::uint8_t* data, std::size_t size);
    // False while the header is incomplete or once it was found wrong.
    bool headerValid() const { return state_ == State::Records; }
    bool headerRejected() const { return state_ == State::Rejected; }
    // Nothing more can change the set: it is full or the header is wrong.
    bool done() const;

private:
    enum class State { Prefix, Header, Records, Rejected };

    FirmInfo& target_;
    State state_;
    int prefixLeft_;
    std::array<std::uint8_t, SettingRecord::kSize> pending_{};
    std::size_t pendingSize_ = 0;
};

// Packed BCD: the `digits` lowest decimal digits of `number` (digits even),
// most significant first, two per byte.
void putBcd(std::uint8_t* value, int digits, std::uint64_t number);
std::int64_t readBcd(const std::uint8_t* value, int digits);
