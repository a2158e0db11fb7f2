/*
 * Checks how TextureCache loads, shares and drops pictures, using PNG files written into a
 * temporary assets folder. Adding a path yields the size without the pixels, and loadPixels fills
 * these in later from the file. Broken input leads to one shared empty texture and a log line,
 * with nothing cached under that path.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/texture_cache.h"
#include "service_test_util.h"
#include "temp_dir.h"

using namespace eng;

namespace {
struct TextureCacheTest : ::testing::Test {
    kvtest::TempDir assets;
    void SetUp() override {
        Files::setAssetsRoot(assets.path());
        // The cache is static, so a picture left by an earlier test would otherwise answer for a
        // file of the same name here.
        TextureCache::clear();
        Journal::instance().clear();
    }
};
} // namespace

TEST_F(TextureCacheTest, SizeComesFromTheFileAndEachPathLoadsOnce) {
    // Width and height differ so that swapped axes would be noticed.
    ASSERT_TRUE(kvtest::writeFile(assets / "a.png", kvtest::makePng(37, 21)));
    EXPECT_EQ(TextureCache::find("a.png"), nullptr);
    TexturePtr t = TextureCache::add("a.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->path, "a.png");
    EXPECT_EQ(t->width, 37);
    EXPECT_EQ(t->height, 21);
    EXPECT_FALSE(t->pixels);   // decoded only when drawn
    EXPECT_EQ(TextureCache::add("a.png"), t);
    EXPECT_EQ(TextureCache::find("a.png"), t);

    // A dropped entry is read again: a re-downloaded picture shows.
    ASSERT_TRUE(kvtest::writeFile(assets / "a.png", kvtest::makePng(5, 6)));
    // The file on disk is already 5 x 6, but the cached entry wins until remove() drops it.
    EXPECT_EQ(TextureCache::add("a.png"), t);
    TextureCache::remove("a.png");
    EXPECT_EQ(TextureCache::find("a.png"), nullptr);
    TexturePtr again = TextureCache::add("a.png");
    EXPECT_NE(again, t);
    EXPECT_EQ(again->width, 5);
    EXPECT_TRUE(kvtest::logLines().empty());
}

TEST_F(TextureCacheTest, MissingOrBrokenImagesGiveTheEmptyTextureAndOneLine) {
    const std::string png = kvtest::makePng(8, 8);
    ASSERT_TRUE(kvtest::writeFile(assets / "text.png", "not a picture"));
    // Twenty bytes end right after the width field of the PNG header, so the height is missing.
    ASSERT_TRUE(kvtest::writeFile(assets / "cut.png", png.substr(0, 20)));
    // A sound header claiming 100000 x 100000 pixels.
    std::string huge = png;
    // Width sits at offset 16 and height at 20, both big-endian: 00 01 86 A0 is 65536 + 34304 +
    // 160 = 100000.
    for (int at : {16, 20}) {
        huge[at] = 0, huge[at + 1] = 1, huge[at + 2] = char(0x86), huge[at + 3] = char(0xA0);
    }
    // The header chunk's checksum covers 4 type bytes and 13 data bytes from offset 12, and is
    // stored at 29. Without a new one the file could be refused for its checksum rather than its
    // size.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    ASSERT_TRUE(kvtest::writeFile(assets / "huge.png", huge));
    for (const char* path : {"missing.png", "text.png", "cut.png", "huge.png"}) {
        SCOPED_TRACE(path);
        Journal::instance().clear();
        TexturePtr t = TextureCache::add(path);
        ASSERT_TRUE(t);
        EXPECT_EQ(t, TextureCache::empty());
        EXPECT_TRUE(t->empty());
        ASSERT_EQ(kvtest::logLines().size(), 1u);
        EXPECT_NE(kvtest::logLines()[0].find(path), std::string::npos);
        EXPECT_EQ(TextureCache::find(path), nullptr);   // not cached: may appear later
    }
    EXPECT_FALSE(TextureCache::loadPixels(*TextureCache::empty()));
}

TEST_F(TextureCacheTest, PixelsDecodeToRgbaRowsTopDown) {
    ASSERT_TRUE(kvtest::writeFile(assets / "p.png", kvtest::makePng(4, 3)));
    TexturePtr t = TextureCache::add("p.png");
    ASSERT_TRUE(TextureCache::loadPixels(*t));
    ASSERT_TRUE(t->pixels);
    ASSERT_EQ(t->pixels->size(), 4u * 3u * 4u);
    // Four bytes per pixel, rows without padding: pixel 2 * 4 + 3 = 11 starts at byte 44 of 48.
    // The first two channels must equal x and y, which ties the row order to the picture.
    const uint8_t* p = t->pixels->data() + (2 * 4 + 3) * 4;   // x 3, y 2
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 7);
    EXPECT_EQ(p[3], 252);

    // The file went away after loading: the texture stays, pixels fail once.
    TextureCache::remove("p.png");
    ASSERT_TRUE(kvtest::writeFile(assets / "q.png", kvtest::makePng(2, 2)));
    TexturePtr q = TextureCache::add("q.png");
    // The size was already read by add(), so only the later pixel decode has to go back to the
    // missing file.
    ASSERT_TRUE(Files::remove("q.png"));
    Journal::instance().clear();
    EXPECT_FALSE(TextureCache::loadPixels(*q));
    EXPECT_EQ(kvtest::logLines().size(), 1u);
}
