/*
 * Reads archives back through ZipReader that were built with minizip's own writer, so the expected
 * names and bytes come from the same Entry list that was written. The fixture puts one sound
 * archive, k.zip, into a temporary assets folder before each test. The tests then open it, or
 * bent, locked and empty variants, and compare results, output buffers and log lines.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/zip_reader.h"
#include "service_test_util.h"
#include "temp_dir.h"

using namespace eng;

namespace {
struct Entry {
    std::string name, data;
    int method;                // 0 stored, Z_DEFLATED
    // Null writes the entry unencrypted; a string makes minizip encrypt it.
    const char* password = nullptr;
};

// A real archive from minizip's own writer.
bool writeZip(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        // minizip wants the checksum of the plain data up front for entries with a password,
        // because it goes into their encryption header.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        if (zipOpenNewFileInZip3_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    e.password, crc, 0) != ZIP_OK)
            return false;
        // An entry without data, such as a folder, is opened and closed with no write between.
        if (!e.data.empty() && zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())) != ZIP_OK)
            return false;
        zipCloseFileInZip(zf);
    }
    return zipClose(zf, nullptr) == ZIP_OK;
}

// Copies by range, so zero bytes in the data survive the comparison.
std::string text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

struct ZipReaderTest : ::testing::Test {
    kvtest::TempDir assets;
    // Must be declared before entries, whose initialiser copies it: members are initialised in
    // declaration order. The explicit length 3 keeps the leading zero byte, giving 100003 bytes.
    std::string big = std::string(100000, 'k') + std::string("\0\x01\xff", 3);
    // The names are deliberately out of alphabetical order, so a reader that sorted them would
    // fail the archive order check.
    std::vector<Entry> entries{
        {"zeta.bin", big, Z_DEFLATED},
        {"Resources/", "", 0},
        {"Resources/a b.txt", "stored text", 0},
        {"abc", "xyz", Z_DEFLATED},
    };
    void SetUp() override {
        Files::setAssetsRoot(assets.path());
        Journal::instance().clear();
        ASSERT_TRUE(writeZip(assets / "k.zip", entries));
    }
};
} // namespace

TEST_F(ZipReaderTest, EntriesInArchiveOrderReadByNameAndIndex) {
    ZipReader zip;
    EXPECT_FALSE(zip.isOpen());
    ASSERT_TRUE(zip.open("k.zip"));   // through the assets root
    EXPECT_TRUE(zip.isOpen());
    std::vector<std::string> names;
    for (const Entry& e : entries) names.push_back(e.name);
    EXPECT_EQ(zip.entries(), names);

    // One buffer serves all reads: the empty "Resources/" entry must clear the 100003 bytes left
    // by the entry before it.
    std::vector<uint8_t> out;
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        ASSERT_TRUE(zip.readAt(i, out));
        EXPECT_EQ(text(out), entries[i].data);
        ASSERT_TRUE(zip.read(entries[i].name, out));
        EXPECT_EQ(text(out), entries[i].data);
    }
    // Out of order and repeated reads work too.
    ASSERT_TRUE(zip.readAt(0, out));
    EXPECT_EQ(out.size(), big.size());
    EXPECT_TRUE(kvtest::logLines().empty());

    EXPECT_FALSE(zip.read("ABC", out));   // names are exact
    // Four entries have indices 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(zip.readAt(4, out));
    EXPECT_TRUE(out.empty());
    zip.close();
    EXPECT_FALSE(zip.isOpen());
    EXPECT_TRUE(zip.entries().empty());
    EXPECT_FALSE(zip.readAt(0, out));
}

TEST_F(ZipReaderTest, BadArchivesAndDamagedEntriesFailWithALine) {
    ZipReader zip;
    EXPECT_FALSE(zip.open("missing.zip"));
    ASSERT_TRUE(kvtest::writeFile(assets / "text.zip", "PK but not really a zip file"));
    EXPECT_FALSE(zip.open("text.zip"));
    EXPECT_FALSE(zip.isOpen());
    EXPECT_EQ(kvtest::logLines().size(), 2u);

    // A flipped byte in the stored data fails the entry's checksum.
    std::string bytes = kvtest::readFile(assets / "k.zip");
    // The entry is stored uncompressed, so its text can be found as it stands in the archive
    // bytes.
    auto at = bytes.find("stored text");
    ASSERT_NE(at, std::string::npos);
    // Turns the "s" into an "r". Length and structure stay intact, so the archive still opens and
    // the damage shows when the entry is read.
    bytes[at] ^= 1;
    ASSERT_TRUE(kvtest::writeFile(assets / "bent.zip", bytes));
    ASSERT_TRUE(zip.open(assets / "bent.zip"));   // absolute path
    std::vector<uint8_t> out;
    Journal::instance().clear();
    EXPECT_FALSE(zip.read("Resources/a b.txt", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(kvtest::logLines().size(), 1u);
    EXPECT_TRUE(zip.read("abc", out));   // the others still read
    EXPECT_EQ(text(out), "xyz");

    // Entries under a password are not this reader's.
    ASSERT_TRUE(writeZip(assets / "locked.zip", {{"a", "plain", 0}, {"b", "secret", Z_DEFLATED, "pw"}}));
    // Opened while bent.zip is still open in the same reader: the new archive takes its place.
    ASSERT_TRUE(zip.open("locked.zip"));
    Journal::instance().clear();
    EXPECT_FALSE(zip.read("b", out));
    EXPECT_EQ(kvtest::logLines().size(), 1u);
    EXPECT_TRUE(zip.read("a", out));
}

TEST_F(ZipReaderTest, AnEmptyArchiveHasNoEntries) {
    ASSERT_TRUE(writeZip(assets / "empty.zip", {}));
    ZipReader zip;
    ASSERT_TRUE(zip.open("empty.zip"));
    EXPECT_TRUE(zip.entries().empty());
    std::vector<uint8_t> out;
    EXPECT_FALSE(zip.readAt(0, out));
}
