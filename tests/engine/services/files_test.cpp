/*
 * Tests the static Files functions against real temporary folders. The fixture gives each test a
 * fresh assets root, under which relative paths resolve, and a fresh writable folder; absolute
 * paths bypass the root. Both roots are shared by the whole process, which is also why the last
 * test uses them from two threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "eng/files.h"
#include "temp_dir.h"

using namespace eng;

namespace {
struct FilesTest : ::testing::Test {
    kvtest::TempDir assets, data;
    void SetUp() override {
        Files::setAssetsRoot(assets.path());
        Files::setWritablePath(data.path() + "w");   // created, separator added
    }
};
} // namespace

TEST_F(FilesTest, RootsResolveRelativePathsUnderTheAssets) {
    EXPECT_EQ(Files::writablePath(), data.path() + "w/");
    EXPECT_TRUE(Files::folderExists(Files::writablePath()));
    EXPECT_EQ(Files::fullPath("a/b.png"), assets.path() + "a/b.png");
    EXPECT_EQ(Files::fullPath("/abs/x"), "/abs/x");

    ASSERT_TRUE(kvtest::writeFile(assets / "cfg.txt", "hello"));
    EXPECT_TRUE(Files::exists("cfg.txt"));
    EXPECT_EQ(Files::size("cfg.txt"), 5);
    EXPECT_EQ(Files::readText("cfg.txt"), "hello");
    EXPECT_FALSE(Files::exists(assets.path()));   // a folder is not a file
}

TEST_F(FilesTest, MissingThingsAnswerNeutrally) {
    // Starts out filled, so the check for empty shows that a failed read clears the output instead
    // of leaving old bytes in it.
    std::vector<uint8_t> bytes{1, 2};
    // -1 means there is no such file, which keeps it apart from an existing empty file, whose size
    // is 0.
    EXPECT_EQ(Files::size("nope"), -1);
    EXPECT_EQ(Files::size(assets.path()), -1);
    EXPECT_FALSE(Files::readBytes("nope", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Files::readText("nope"), "");
    EXPECT_FALSE(Files::remove("nope"));
    EXPECT_FALSE(Files::rename("nope", "other"));
    EXPECT_FALSE(Files::exists(""));
    // Writing never creates folders: the caller decides.
    EXPECT_FALSE(Files::writeText(Files::writablePath() + "no/such/dir/f", "x"));
}

TEST_F(FilesTest, WriteRenameAndRemove) {
    const std::string w = Files::writablePath();
    // The length is passed explicitly because the data begins with a NUL byte; without it the
    // string would end there and be empty.
    const std::string bin("\0\xff\n\r x", 6);
    ASSERT_TRUE(Files::writeBytes(w + "a.bin", bin.data(), bin.size()));
    EXPECT_EQ(kvtest::readFile(w + "a.bin"), bin);
    ASSERT_TRUE(Files::writeText(w + "a.bin", "shorter"));   // replaces
    EXPECT_EQ(Files::readText(w + "a.bin"), "shorter");
    ASSERT_TRUE(Files::writeBytes(w + "empty", "", 0));
    EXPECT_EQ(Files::size(w + "empty"), 0);

    ASSERT_TRUE(Files::rename(w + "a.bin", w + "b.bin"));
    EXPECT_FALSE(Files::exists(w + "a.bin"));
    EXPECT_EQ(Files::readText(w + "b.bin"), "shorter");
    EXPECT_TRUE(Files::remove(w + "b.bin"));
    EXPECT_FALSE(Files::exists(w + "b.bin"));
}

TEST_F(FilesTest, FoldersAreCreatedWithParentsAndRemovedWhole) {
    const std::string w = Files::writablePath();
    ASSERT_TRUE(Files::createFolder(w + "Resources/sfx/voices_id"));
    ASSERT_TRUE(Files::createFolder(w + "Resources/sfx/voices_id/"));   // already there
    EXPECT_TRUE(Files::folderExists(w + "Resources/sfx"));
    ASSERT_TRUE(Files::writeText(w + "Resources/sfx/voices_id/a.ogg", "x"));
    // remove() refuses a folder, while removeFolder() takes it with everything inside.
    EXPECT_FALSE(Files::remove(w + "Resources"));   // not a file
    EXPECT_TRUE(Files::removeFolder(w + "Resources"));
    EXPECT_FALSE(Files::folderExists(w + "Resources"));
    // A file stands where a folder is wanted.
    ASSERT_TRUE(Files::writeText(w + "f", "x"));
    EXPECT_FALSE(Files::createFolder(w + "f/sub"));
}

// The unpacking worker writes a tree while the main thread keeps reading.
TEST_F(FilesTest, TwoThreadsAtOnce) {
    const std::string w = Files::writablePath();
    ASSERT_TRUE(Files::writeText("shared.txt", "x"));   // relative: under the assets
    // i % 17 spreads 300 files over 17 folders, so most rounds find their folder already made. A
    // failed ASSERT in here leaves only this lambda, not the test.
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i) {
            std::string dir = w + "t/" + std::to_string(i % 17) + "/d";
            ASSERT_TRUE(Files::folderExists(dir) || Files::createFolder(dir));
            ASSERT_TRUE(Files::writeText(dir + "/f" + std::to_string(i), std::to_string(i)));
        }
    });
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(Files::readText("shared.txt"), "x");
        ASSERT_EQ(Files::size("shared.txt"), 1);
        // Sets the same root again, so the reads stay valid while the shared path is being written
        // during the worker's calls.
        Files::setAssetsRoot(assets.path());
    }
    worker.join();
    // 299 % 17 is 10, so the last file is t/10/d/f299. It can be read only after the join.
    EXPECT_EQ(Files::readText(w + "t/" + std::to_string(299 % 17) + "/d/f299"), "299");
}
