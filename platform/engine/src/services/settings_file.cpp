/*
 * Packs a map of typed settings into one binary string and unpacks it again. encode writes a magic
 * line, a version byte, an entry count, the entries and last a CRC-32 of everything before it.
 * decode tests size and magic first, then the checksum, then the version, and only then walks the
 * entries with a Reader. Integers are stored lowest byte first whatever the host's byte order, and
 * a refused buffer leaves the output map empty with a reason set.
 */
#include "eng/settings_file.h"

#include <zlib.h>

#include <cstring>

namespace eng {

namespace {
constexpr char kMagic[] = "KVSETTINGS\n";
// sizeof counts the terminating zero, which does not go into the file: 12 - 1 = 11 bytes.
constexpr size_t kMagicLen = sizeof(kMagic) - 1;
constexpr uint8_t kVersion = 1;

void putU32(std::string& s, uint32_t v) {
    // The lowest byte goes first, so 0x01020304 is appended as 04 03 02 01; Reader::u32 relies on
    // this order.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t crcOf(const void* data, size_t n) {
    uLong c = crc32(0L, Z_NULL, 0);
    const auto* p = static_cast<const Bytef*>(data);
    // zlib takes a uInt length; settings files never come near it, but stay correct.
    while (n > 0) {
        uInt chunk = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
        c = crc32(c, p, chunk);
        p += chunk;
        n -= chunk;
    }
    return static_cast<uint32_t>(c);
}

// A cursor over bytes it does not own, so the buffer must outlive it. A read checks the remaining
// length before touching the data, and one that fails moves nothing.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool u8(uint8_t& v) {
        if (left < 1) return false;
        v = *p++;
        --left;
        return true;
    }
    bool u32(uint32_t& v) {
        if (left < 4) return false;
        // The bytes are widened before the shift; a plain uint8_t would become a signed int, and
        // 0x80 or more shifted by 24 would reach its sign bit.
        v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        p += 4;
        left -= 4;
        return true;
    }
    bool bytes(uint32_t n, std::string& out) {
        if (left < n) return false;
        out.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return true;
    }
};
} // namespace

const char* settingTypeName(SettingType t) {
    switch (t) {
    case SettingType::Bool: return "bool";
    case SettingType::Int: return "int";
    case SettingType::Float: return "float";
    case SettingType::String: return "string";
    }
    return "unknown";
}

namespace settings_file {

std::string encode(const SettingMap& values) {
    std::string s(kMagic, kMagicLen);
    s.push_back(static_cast<char>(kVersion));
    putU32(s, static_cast<uint32_t>(values.size()));
    for (const auto& [key, v] : values) {
        s.push_back(static_cast<char>(v.type));
        putU32(s, static_cast<uint32_t>(key.size()));
        s += key;
        putU32(s, static_cast<uint32_t>(v.text.size()));
        s += v.text;
    }
    // The checksum is computed before putU32 appends it, so it covers all bytes but its own four.
    putU32(s, crcOf(s.data(), s.size()));
    return s;
}

bool decode(const uint8_t* data, size_t size, SettingMap& out, std::string& reason) {
    out.clear();
    // The smallest file, one without entries, takes 11 + 1 + 4 + 4 = 20 bytes. Testing the size
    // first keeps memcmp inside the buffer.
    if (size < kMagicLen + 1 + 4 + 4 || std::memcmp(data, kMagic, kMagicLen) != 0) {
        reason = size == 0 ? "empty file" : "not a settings file";
        return false;
    }
    const size_t body = size - 4;
    Reader crcReader{data + body, 4};
    uint32_t stored = 0;
    crcReader.u32(stored);
    if (stored != crcOf(data, body)) {
        reason = "checksum mismatch (truncated or changed)";
        return false;
    }
    Reader r{data + kMagicLen, body - kMagicLen};
    uint8_t version = 0;
    uint32_t count = 0;
    // The results of this read and of the count below can be ignored: the size test left at least
    // five bytes here.
    r.u8(version);
    if (version != kVersion) {
        reason = "unknown version " + std::to_string(version);
        return false;
    }
    r.u32(count);
    SettingMap values;
    // Nothing is reserved from count, so an inflated one merely ends at the first read that runs
    // out of bytes.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        uint32_t klen = 0, vlen = 0;
        std::string key;
        SettingValue v;
        if (!r.u8(type) || !r.u32(klen) || !r.bytes(klen, key) || !r.u32(vlen) || !r.bytes(vlen, v.text)) {
            reason = "entry " + std::to_string(i) + " runs past the end";
            return false;
        }
        if (type < uint8_t(SettingType::Bool) || type > uint8_t(SettingType::String)) {
            reason = "entry " + std::to_string(i) + " has an unknown type";
            return false;
        }
        v.type = static_cast<SettingType>(type);
        if (!values.emplace(std::move(key), std::move(v)).second) {
            reason = "entry " + std::to_string(i) + " repeats a key";
            return false;
        }
    }
    if (r.left != 0) {
        reason = "extra bytes after the entries";
        return false;
    }
    // out is filled only here, after the last test, so a caller does not see half a map.
    out = std::move(values);
    return true;
}

} // namespace settings_file
} // namespace eng
