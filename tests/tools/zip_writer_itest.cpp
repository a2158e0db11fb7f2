// The zip writer against a real peer: Info-ZIP's unzip.
#include <gtest/gtest.h>

#include "kvtools/process.h"
#include "kvtools/zip_writer.h"
#include "temp_dir.h"
#include "tools_test_util.h"

using namespace kvtools;

namespace {

// One file entry to be written and then looked for, byte for byte, in the unpacked tree.
struct Case {
    std::string name;
    std::vector<uint8_t> data;
    ZipMethod method;
};

std::vector<Case> cases() {
    std::vector<uint8_t> all(256 * 40);
    // Since 7 is odd, each run of 256 bytes holds every value once. Adding i / 256 shifts each run
    // by one so that no run repeats the one before: byte 0 is 0, while byte 256 is 1793 mod 256 =
    // 1.
    for (size_t i = 0; i < all.size(); ++i) all[i] = uint8_t(i * 7 + i / 256);
    std::string text;
    for (int i = 0; i < 500; ++i) text += "baris " + std::to_string(i) + "\n";
    return {
        {"Resources/empty.txt", {}, ZipMethod::Best},
        {"Resources/every byte.bin", all, ZipMethod::Stored},
        {"Resources/sfx/voices_id/text.txt", std::vector<uint8_t>(text.begin(), text.end()), ZipMethod::Deflated},
        {"Resources/sfx/one.bin", {0x00}, ZipMethod::Deflated},
        {"Resources/Curse Casual.ttf", all, ZipMethod::Best},
    };
}

// No file lies in Resources/unused/, so that folder can appear after unpacking only through its
// own entry. An empty password leaves the files unencrypted.
std::vector<uint8_t> archive(const std::string& password) {
    ZipWriter zw;
    zw.add(prepareZipFolder("Resources/"));
    zw.add(prepareZipFolder("Resources/sfx/"));
    zw.add(prepareZipFolder("Resources/sfx/voices_id/"));
    zw.add(prepareZipFolder("Resources/unused/"));
    for (const Case& c : cases()) {
        ZipEntry e;
        EXPECT_TRUE(prepareZipFile(e, c.name, c.data, c.method, password, 5));
        zw.add(e);
    }
    return zw.finish();
}

} // namespace

TEST(ZipWriterPeer, UnzipRestoresEveryEntryWithAndWithoutAPassword) {
    // The second password has a space and a two-byte UTF-8 letter, which must reach the cipher and
    // unzip as the same bytes.
    for (std::string password : {"", "p@ss word-\xC3\xA9!"}) {
        SCOPED_TRACE("password '" + password + "'");
        kvtest::TempDir dir;
        ASSERT_TRUE(kvtest::writeBytes(dir / "a.zip", archive(password)));
        // Standard error is kept so that unzip's own complaint shows up in the test log.
        auto r = runProcess({"unzip", "-q", "-P", password, dir / "a.zip", "-d", dir / "out"}, false, true);
        ASSERT_TRUE(r.started) << "unzip is not installed";
        ASSERT_EQ(r.exitCode, 0);

        auto tree = kvtest::treeOf(dir / "out");
        EXPECT_TRUE(tree.count("Resources/unused/"));
        size_t files = 0;
        // treeOf ends folder names with a slash, so this counts files alone and catches extras
        // that the loop below would miss.
        for (auto& [name, bytes] : tree) files += name.back() != '/';
        EXPECT_EQ(files, cases().size());
        for (const Case& c : cases()) {
            ASSERT_TRUE(tree.count(c.name)) << c.name;
            EXPECT_EQ(tree[c.name], c.data) << c.name;
        }
    }
}

TEST(ZipWriterPeer, UnzipRejectsAWrongPassword) {
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::writeBytes(dir / "a.zip", archive("right")));
    // The right password is tried first, so the failure below can be put down to the password and
    // not to a broken archive.
    auto ok = runProcess({"unzip", "-t", "-P", "right", dir / "a.zip"}, true);
    ASSERT_TRUE(ok.started);
    EXPECT_EQ(ok.exitCode, 0);
    auto bad = runProcess({"unzip", "-t", "-P", "wrong", dir / "a.zip"}, true);
    EXPECT_NE(bad.exitCode, 0);
}
