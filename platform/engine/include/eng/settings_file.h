#pragma once
// The settings store's file format, separate from the store so that it can
// be checked (and fuzzed) on bytes alone.
//
//   "KVSETTINGS\n" version(u8 = 1) count(u32)
//   count x { type(u8) keyLength(u32) key valueLength(u32) value }
//   crc32 of everything before it (u32)
// All numbers little-endian. Values are kept as text and parsed by the
// typed getters. The file must end exactly after the checksum, so a file
// cut anywhere, or changed anywhere, is recognised as damaged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace eng {

enum class SettingType : uint8_t { Bool = 1, Int = 2, Float = 3, String = 4 };
const char* settingTypeName(SettingType t);

struct SettingValue {
    SettingType type = SettingType::String;
    std::string text;
    bool operator==(const SettingValue&) const = default;
};
using SettingMap = std::map<std::string, SettingValue>;

namespace settings_file {
std::string encode(const SettingMap& values);
// False with a short reason (no values named) when the bytes are not a
// whole, intact settings file; `out` is then left empty.
bool decode(const uint8_t* data, size_t size, SettingMap& out, std::string& reason);
} // namespace settings_file

} // namespace eng
