/*
 * Builds a zip archive in memory from the entries gathered by add(), file() and folder(). bytes()
 * makes one pass over them, appending a local header, the name and the body of each to the output
 * while a second string collects the matching directory records; that string and the end record
 * then follow. A body is deflated first and enciphered second. Nothing in the builder changes
 * during the pass and the noise generator is seeded afresh, so repeated calls give the same bytes.
 */
#include "game/zip_builder.h"

#include <cstdint>
#include <random>
#include <stdexcept>

#include <zlib.h>

namespace kvtest {

namespace {

void put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so the signature 0x04034b50 comes out as 50 4B 03 04, which is "PK" followed by
// 3 and 4.
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string rawDeflate(const std::string& in) {
    z_stream zs {};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, the form
    // zip method 8 expects.
    if (deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    // deflateBound covers the worst case, so a single Z_FINISH call can complete; the surplus is
    // cut off by total_out below.
    std::string out(deflateBound(&zs, in.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The encrypting side of the traditional zip cipher.
class Encipher {
public:
    explicit Encipher(const std::string& password) {
        for (unsigned char c : password) update(c);
    }
    std::string run(const std::string& plain) {
        std::string out = plain;
        for (char& ch : out) {
            // With t held to 16 bits the product is at most 65535 * 65534, which still fits in 32
            // bits.
            uint32_t t = (k2_ | 2u) & 0xFFFFu;
            uint8_t p = static_cast<uint8_t>(ch);
            ch = static_cast<char>(p ^ static_cast<uint8_t>((t * (t ^ 1u)) >> 8));
            // The keys advance on the plain byte, not the enciphered one, because the reader has
            // only the plain byte after undoing the xor.
            update(p);
        }
        return out;
    }

private:
    static uint32_t crc(uint32_t c, uint8_t b) { return static_cast<uint32_t>(get_crc_table()[(c ^ b) & 0xFF]) ^ (c >> 8); }
    // The order matters: k1_ takes the new k0_, and k2_ takes the top byte of the new k1_. The
    // multiplication wraps at 32 bits, as the cipher requires.
    void update(uint8_t b) {
        k0_ = crc(k0_, b);
        k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
        k2_ = crc(k2_, static_cast<uint8_t>(k1_ >> 24));
    }
    uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
};

} // namespace

ZipBuilder& ZipBuilder::add(ZipEntrySpec entry) {
    entries_.push_back(std::move(entry));
    return *this;
}

ZipBuilder& ZipBuilder::file(const std::string& name, const std::string& data, const std::string& password) {
    return add({name, data, true, password, false});
}

// The name goes in as given, so a trailing slash has to come from the caller.
ZipBuilder& ZipBuilder::folder(const std::string& name) { return add({name, "", false, "", false}); }

ZipBuilder& ZipBuilder::prefix(const std::string& bytes) {
    prefix_ = bytes;
    return *this;
}

std::string ZipBuilder::bytes() const {
    // DOS time counts seconds in steps of two, so 28 stands for 56.
    const uint32_t dosTime = (12u << 11) | (34u << 5) | 28u;           // 12:34:56
    const uint32_t dosDate = ((2024u - 1980u) << 9) | (5u << 5) | 17u; // 2024-05-17
    std::string out = prefix_;
    std::string central;
    std::mt19937 headerNoise(7);
    for (const ZipEntrySpec& e : entries_) {
        uint32_t crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()),
                                                   static_cast<uInt>(e.data.size())));
        const bool encrypted = !e.password.empty();
        std::string body = e.deflate ? rawDeflate(e.data) : e.data;
        if (encrypted) {
            std::string header;
            for (int i = 0; i < 11; ++i) header.push_back(static_cast<char>(headerNoise() & 0xFF));
            // The last of the 12 header bytes is the top byte of the CRC, by which a reader can
            // reject a wrong password before unpacking.
            header.push_back(static_cast<char>(crc >> 24));
            body = Encipher(e.password).run(header + body);
        }
        if (e.wrongCrc) crc ^= 0x00FF00FFu;   // keeps the check byte
        const uint32_t flags = encrypted ? 1u : 0u;
        const uint32_t method = e.deflate ? 8u : 0u;
        // Taken before the local header is written and counted from the start of the output, so
        // prefix bytes are included.
        const uint32_t offset = static_cast<uint32_t>(out.size());

        // These 24 bytes are the same in the local header and the directory record. The packed
        // size counts the 12 cipher header bytes, the other size only the original data.
        std::string common;
        put16(common, flags);
        put16(common, method);
        put16(common, dosTime);
        put16(common, dosDate);
        put32(common, crc);
        put32(common, static_cast<uint32_t>(body.size()));
        put32(common, static_cast<uint32_t>(e.data.size()));
        put16(common, static_cast<uint32_t>(e.name.size()));
        put16(common, 0);   // extra field length

        put32(out, 0x04034b50u);
        put16(out, 20);
        out += common;
        out += e.name;
        out += body;

        put32(central, 0x02014b50u);
        put16(central, 20);   // made by
        put16(central, 20);   // needed
        central += common;
        put16(central, 0);    // comment length
        put16(central, 0);    // disk
        put16(central, 0);    // internal attributes
        put32(central, 0);    // external attributes
        put32(central, offset);
        central += e.name;
    }
    const uint32_t cdOffset = static_cast<uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries_.size()));
    put16(out, static_cast<uint32_t>(entries_.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

std::string noiseBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

} // namespace kvtest
