/*
 * Builds a ZIP archive in memory. prepareZipFile() does the costly work for one file: checksum,
 * optional compression, then optional encryption, leaving a finished payload in a ZipEntry.
 * ZipWriter collects such entries in order, and finish() lays them out as local records, central
 * directory and end record. Sizes and offsets are 32-bit fields, so input that would not fit is
 * refused rather than truncated.
 */
#include "kvtools/zip_writer.h"

#include <limits>
#include <random>

#include <zlib.h>

namespace kvtools {

namespace {

// Low byte first, as ZIP requires; through put32, 0x04034b50 comes out as 50 4b 03 04.
void put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
    put16(o, v & 0xFFFF);
    put16(o, v >> 16);
}

bool deflateRaw(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, int level) {
    z_stream zs{};
    // Negative window bits give raw deflate data without the zlib header and trailer, which ZIP
    // entries do not carry.
    if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // The output is sized for the worst case, so a single Z_FINISH call can complete the stream;
    // anything but Z_STREAM_END counts as failure.
    out.resize(deflateBound(&zs, uLong(in.size())) + 16);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return false;
    out.resize(produced);
    return true;
}

bool hasHighByte(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

} // namespace

uint32_t crc32Of(const uint8_t* data, size_t n) {
    uLong c = crc32(0L, Z_NULL, 0);
    while (n > 0) {
        // zlib takes a 32-bit length, so larger buffers are fed in pieces of at most 1 GiB,
        // carrying the running CRC along.
        uInt chunk = n > (1u << 30) ? (1u << 30) : uInt(n);
        c = crc32(c, data, chunk);
        data += chunk;
        n -= chunk;
    }
    return uint32_t(c);
}

ZipCipher::ZipCipher(std::string_view password) : k0_(0x12345678u), k1_(0x23456789u), k2_(0x34567890u) {
    for (unsigned char c : password) update(c);
}

// Mixes one plaintext byte into the three keys. The order matters: k1_ uses the new k0_, and k2_
// uses the new k1_.
void ZipCipher::update(uint8_t plain) {
    static const z_crc_t* table = get_crc_table();
    k0_ = (k0_ >> 8) ^ uint32_t(table[(k0_ ^ plain) & 0xFF]);
    k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1u;
    k2_ = (k2_ >> 8) ^ uint32_t(table[(k2_ ^ (k1_ >> 24)) & 0xFF]);
}

uint8_t ZipCipher::streamByte() const {
    // Only the low 16 bits of k2_ count, so the product fits in 32 bits. With k2_ at its initial
    // value, t is 0x7892 and the result is 0xAB.
    uint32_t t = (k2_ | 2u) & 0xFFFFu;
    return uint8_t((t * (t ^ 1u)) >> 8);
}

uint8_t ZipCipher::encrypt(uint8_t plain) {
    uint8_t c = plain ^ streamByte();
    update(plain);
    return c;
}

uint8_t ZipCipher::decrypt(uint8_t cipher) {
    uint8_t p = cipher ^ streamByte();
    // The keys advance on the recovered plaintext, not the cipher byte, to stay in step with
    // encrypt().
    update(p);
    return p;
}

bool prepareZipFile(ZipEntry& out, const std::string& name, const std::vector<uint8_t>& data,
                    ZipMethod method, const std::string& password, uint32_t headerSeed, int level) {
    constexpr size_t kMax = std::numeric_limits<uint32_t>::max() - 64;
    if (name.empty() || name.size() > 0xFFFF || data.size() > kMax) return false;
    out = ZipEntry{};
    out.name = name;
    // The CRC covers the original data, before compression and encryption.
    out.crc = crc32Of(data);
    out.plainSize = uint32_t(data.size());

    std::vector<uint8_t> body;
    bool deflated = false;
    if (method != ZipMethod::Stored) {
        if (!deflateRaw(data, body, level)) return false;
        // Deflated keeps the compressed form even if it grew. A method other than Stored or
        // Deflated keeps it only when smaller, so empty data ends up stored.
        deflated = method == ZipMethod::Deflated || body.size() < data.size();
    }
    if (!deflated) body = data;
    out.method = deflated ? 8 : 0;

    if (password.empty()) {
        out.payload = std::move(body);
        return true;
    }
    out.encrypted = true;
    ZipCipher cipher(password);
    // The same seed and name give the same header bytes, which keeps the output repeatable.
    std::mt19937 rng(headerSeed ^ crc32Of(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    out.payload.reserve(12 + body.size());
    // The 12-byte header must pass through the cipher before the body, since each byte changes the
    // keys for the next.
    for (int i = 0; i < 11; ++i) out.payload.push_back(cipher.encrypt(uint8_t(rng())));
    // The last header byte lets a reader check the password: the CRC's
    // high byte, since no data descriptor follows the entry.
    out.payload.push_back(cipher.encrypt(uint8_t(out.crc >> 24)));
    for (uint8_t b : body) out.payload.push_back(cipher.encrypt(b));
    // Checked again because deflate can enlarge the data and the header adds 12 bytes.
    return out.payload.size() <= kMax;
}

ZipEntry prepareZipFolder(const std::string& name) {
    ZipEntry e;
    // A trailing slash marks a folder in ZIP: "docs" becomes "docs/", while "docs/" stays as it
    // is.
    e.name = name.empty() || name.back() != '/' ? name + "/" : name;
    e.folder = true;
    return e;
}

bool ZipWriter::add(ZipEntry entry) {
    // The end record counts entries in 16 bits, so 65535 is the limit.
    if (entries_.size() >= 0xFFFF) return false;
    entries_.push_back(std::move(entry));
    return true;
}

// An empty result means the archive grew too large; a writer without entries still yields the
// 22-byte end record.
std::vector<uint8_t> ZipWriter::finish() const {
    std::vector<uint8_t> out;
    std::vector<uint8_t> central;
    // The fields both records of an entry carry, in the same order: version
    // needed, flags, method, time, date, CRC, both sizes, the name's length.
    auto putShared = [](std::vector<uint8_t>& o, const ZipEntry& e, uint16_t version, uint16_t flags) {
        put16(o, version);
        put16(o, flags);
        put16(o, e.method);
        put16(o, kDosTime);
        put16(o, kDosDate);
        put32(o, e.crc);
        put32(o, uint32_t(e.payload.size()));
        put32(o, e.plainSize);
        put16(o, uint16_t(e.name.size()));
    };
    for (const ZipEntry& e : entries_) {
        if (out.size() > 0xFFFFFFF0u) return {};
        uint32_t offset = uint32_t(out.size());
        // Bit 0 marks encryption; bit 11 declares the name to be UTF-8 and is set only for names
        // beyond ASCII.
        uint16_t flags = (e.encrypted ? 0x0001 : 0) | (hasHighByte(e.name) ? 0x0800 : 0);
        uint16_t version = 20;  // 2.0: deflate, folders, traditional encryption

        put32(out, 0x04034b50);
        putShared(out, e, version, flags);
        put16(out, 0);  // extra
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.payload.begin(), e.payload.end());

        put32(central, 0x02014b50);
        put16(central, (3 << 8) | version);  // made on Unix, so the modes below count
        putShared(central, e, version, flags);
        put16(central, 0);  // extra
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        // The upper half holds the Unix type and mode, 0755 for folders and 0644 for files; 0x10
        // is the DOS directory attribute.
        put32(central, e.folder ? ((040755u << 16) | 0x10u) : (0100644u << 16));
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    if (out.size() + central.size() > 0xFFFFFFF0u) return {};
    // Taken before the directory is appended, while out.size() is still its starting offset.
    uint32_t cdOffset = uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(entries_.size()));
    put16(out, uint16_t(entries_.size()));
    put32(out, uint32_t(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

} // namespace kvtools
