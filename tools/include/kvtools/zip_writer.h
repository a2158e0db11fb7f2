#pragma once
// A small zip writer: stored and deflated entries, folder entries, and the
// traditional PKWARE encryption. No zip64: at most 65,534 entries and sizes
// below 4 GiB, which is far above what the content pack needs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvtools {

uint32_t crc32Of(const uint8_t* data, size_t n);
inline uint32_t crc32Of(const std::vector<uint8_t>& v) { return crc32Of(v.data(), v.size()); }

// The traditional zip cipher's key stream (three 32-bit keys driven by the
// password and then by each plain byte).
class ZipCipher {
public:
    explicit ZipCipher(std::string_view password);
    uint8_t encrypt(uint8_t plain);
    uint8_t decrypt(uint8_t cipher);

private:
    uint8_t streamByte() const;
    void update(uint8_t plain);
    uint32_t k0_, k1_, k2_;
};

enum class ZipMethod { Stored, Deflated, Best };  // Best: deflated unless that is not smaller

// One entry, compressed (and encrypted) already, so that entries can be
// prepared on several threads and added in a fixed order.
struct ZipEntry {
    std::string name;
    bool folder = false;
    bool encrypted = false;
    uint16_t method = 0;          // 0 stored, 8 deflated
    uint32_t crc = 0;
    uint32_t plainSize = 0;
    std::vector<uint8_t> payload; // what follows the local header
};

// A file entry. With a non-empty password the payload is the 12-byte
// encryption header (11 bytes drawn from headerSeed, then the CRC's high
// byte) followed by the encrypted data. Fails (false) on sizes no plain
// zip can hold.
bool prepareZipFile(ZipEntry& out, const std::string& name, const std::vector<uint8_t>& data,
                    ZipMethod method, const std::string& password, uint32_t headerSeed,
                    int level = 9);
ZipEntry prepareZipFolder(const std::string& name);  // "name/" appended when missing

class ZipWriter {
public:
    // Every entry carries this fixed time, so that the same input always
    // gives the same archive bytes.
    static constexpr uint16_t kDosTime = 0;                                 // 00:00:00
    static constexpr uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;  // 2024-01-01

    bool add(ZipEntry entry);   // false once the entry count limit is reached
    // The whole archive: local headers and data, the central directory,
    // the end record. Empty on a size overflow.
    std::vector<uint8_t> finish() const;
    size_t size() const { return entries_.size(); }

private:
    std::vector<ZipEntry> entries_;
};

} // namespace kvtools
