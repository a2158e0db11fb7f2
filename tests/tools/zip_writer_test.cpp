/*
 * Checks the zip writer on its own, by reading fields of entries and finished archives at the
 * fixed offsets of the zip format. The layout test goes from the end record to the central
 * directory and from there to each local header, using the small little-endian readers. The other
 * tests cover the checksum, the choice of method, repeatable output and the entry limit.
 */
#include <gtest/gtest.h>

#include <random>

#include "kvtools/zip_writer.h"

using namespace kvtools;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

uint32_t rd32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before the shift because 0x80 or more shifted by 24 does not fit a
    // signed int. There is no bounds check, so the caller must keep at + 3 inside the buffer.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t rd16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

} // namespace

TEST(ZipWriter, Crc32MatchesTheStandardCheckValue) {
    EXPECT_EQ(crc32Of(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32Of(bytesOf("")), 0u);
}

TEST(ZipWriter, BestMethodStoresWhatDeflateCannotShrink) {
    // The fixed seed gives the same noise on each run, so the expected method cannot vary.
    std::mt19937 rng(7);
    std::vector<uint8_t> noise(4000);
    for (auto& b : noise) b = uint8_t(rng());
    std::vector<uint8_t> text(4000, 'a');

    // The same entry is reused for all three calls, so each must replace what the last one left:
    // the method goes from 0 to 8.
    ZipEntry e;
    ASSERT_TRUE(prepareZipFile(e, "noise.bin", noise, ZipMethod::Best, "", 0));
    EXPECT_EQ(e.method, 0);
    EXPECT_EQ(e.payload, noise);
    ASSERT_TRUE(prepareZipFile(e, "text.txt", text, ZipMethod::Best, "", 0));
    EXPECT_EQ(e.method, 8);
    EXPECT_LT(e.payload.size(), 100u);
    // An explicit Deflated is obeyed even for noise, which Best has just stored.
    ASSERT_TRUE(prepareZipFile(e, "forced.bin", noise, ZipMethod::Deflated, "", 0));
    EXPECT_EQ(e.method, 8);
}

TEST(ZipWriter, DirectoryRecordsPointAtTheirLocalHeaders) {
    ZipWriter zw;
    zw.add(prepareZipFolder("Resources"));
    ZipEntry e;
    ASSERT_TRUE(prepareZipFile(e, "Resources/a b.txt", bytesOf("abc"), ZipMethod::Deflated, "secret", 3));
    zw.add(e);
    ASSERT_TRUE(prepareZipFile(e, "Resources/c.bin", bytesOf(""), ZipMethod::Stored, "", 0));
    zw.add(e);
    std::vector<uint8_t> z = zw.finish();

    // The end record is 22 bytes when it has no comment, so it starts that far from the end. Its
    // offsets 10, 12 and 16 hold the entry count, the directory's size and its start.
    size_t end = z.size() - 22;
    ASSERT_EQ(rd32(z, end), 0x06054b50u);
    ASSERT_EQ(rd16(z, end + 10), 3);
    size_t cd = rd32(z, end + 16);
    ASSERT_EQ(cd + rd32(z, end + 12), end);

    struct Want { std::string name; uint16_t flags, method; };
    // The folder was added without its slash and must come back with one. Flag bit 0 marks an
    // encrypted entry.
    const Want want[] = {{"Resources/", 0, 0}, {"Resources/a b.txt", 1, 8}, {"Resources/c.bin", 0, 0}};
    size_t p = cd;
    for (const Want& w : want) {
        ASSERT_EQ(rd32(z, p), 0x02014b50u);
        uint16_t nlen = rd16(z, p + 28);
        EXPECT_EQ(std::string(z.begin() + long(p) + 46, z.begin() + long(p) + 46 + nlen), w.name);
        EXPECT_EQ(rd16(z, p + 8), w.flags) << w.name;
        EXPECT_EQ(rd16(z, p + 10), w.method) << w.name;
        size_t local = rd32(z, p + 42);
        ASSERT_EQ(rd32(z, local), 0x04034b50u) << w.name;
        EXPECT_EQ(rd32(z, local + 18), rd32(z, p + 20)) << "compressed size of " << w.name;
        EXPECT_EQ(std::string(z.begin() + long(local) + 30, z.begin() + long(local) + 30 + nlen), w.name);
        // A directory record is 46 fixed bytes plus the name, as long as it has no extra field or
        // comment: "Resources/" takes 56.
        p += 46 + nlen;
    }
}

TEST(ZipWriter, SameInputGivesTheSameBytes) {
    auto build = [] {
        ZipWriter zw;
        ZipEntry e;
        // A password is used on purpose: the encryption header's seeded bytes must repeat as well.
        prepareZipFile(e, "x.txt", bytesOf("same content"), ZipMethod::Best, "pw", 9);
        zw.add(e);
        return zw.finish();
    };
    EXPECT_EQ(build(), build());
}

TEST(ZipWriter, RefusesMoreEntriesThanAPlainZipHolds) {
    ZipWriter zw;
    // The end record counts entries in 16 bits, so 65,535 is the highest number it can state.
    for (int i = 0; i < 0xFFFF; ++i) ASSERT_TRUE(zw.add(prepareZipFolder("d" + std::to_string(i))));
    EXPECT_FALSE(zw.add(prepareZipFolder("one-too-many")));
}
