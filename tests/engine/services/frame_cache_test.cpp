/*
 * Tests loading sprite packs: a plist is parsed into frames, the frames are stored by name in
 * FrameCache, and each one points at a texture held by TextureCache. Two plists describe the same
 * three frames in different layouts, and one table of expected values serves both. The fixture
 * writes a 64x64 picture and empties both caches and the journal, because all three are shared by
 * the whole process. The final test calls the parser directly on text in memory and needs neither
 * files nor caches.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/journal.h"
#include "eng/sprite_sheet.h"
#include "eng/texture_cache.h"
#include "service_test_util.h"
#include "temp_dir.h"

using namespace eng;

namespace {

// A pack as a common packing tool writes it (format 2): a plain frame, one
// stored turned, one trimmed out of a larger source.
const char* kFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
    <dict>
        <key>frames</key>
        <dict>
            <key>plain.png</key>
            <dict>
                <key>frame</key><string>{{2,2},{10,20}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{0,0},{10,20}}</string>
                <key>sourceSize</key><string>{10,20}</string>
            </dict>
            <key>turned.png</key>
            <dict>
                <key>frame</key><string>{{14,2},{30,8}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><true/>
                <key>sourceColorRect</key><string>{{0,0},{30,8}}</string>
                <key>sourceSize</key><string>{30,8}</string>
            </dict>
            <key>trimmed.png</key>
            <dict>
                <key>frame</key><string>{{2, 40}, {6, 4}}</string>
                <key>offset</key><string>{1.5,-2}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{3,5},{6,4}}</string>
                <key>sourceSize</key><string>{10,10}</string>
            </dict>
        </dict>
        <key>metadata</key>
        <dict>
            <key>format</key><integer>2</integer>
            <key>realTextureFileName</key><string>sheet.png</string>
            <key>size</key><string>{64,64}</string>
            <key>textureFileName</key><string>sheet.png</string>
        </dict>
    </dict>
</plist>
)";

// The same frames in the newer layout (format 3), with an alias.
const char* kFormat3 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>plain.png</key><dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{10,20}</string>
      <key>spriteSourceSize</key><string>{10,20}</string>
      <key>textureRect</key><string>{{2,2},{10,20}}</string>
      <key>textureRotated</key><false/>
    </dict>
    <key>turned.png</key><dict>
      <key>aliases</key><array><string>turned-copy.png</string></array>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{30,8}</string>
      <key>spriteSourceSize</key><string>{30,8}</string>
      <key>textureRect</key><string>{{14,2},{30,8}}</string>
      <key>textureRotated</key><true/>
    </dict>
    <key>trimmed.png</key><dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{1.5,-2}</string>
      <key>spriteSize</key><string>{6,4}</string>
      <key>spriteSourceSize</key><string>{10,10}</string>
      <key>spriteTrimmed</key><true/>
      <key>textureRect</key><string>{{2,40},{6,4}}</string>
      <key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>3</integer>
    <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>
)";

// One expected frame. The fields hold what both layouts must yield, whatever keys they use to say
// it.
struct Want {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};
// The turned frame keeps its rectangle as written, 30x8, and the turn shows only in the flag. For
// the trimmed frame the offset must come from its own key: working it out from sourceColorRect
// would give 3 + 6 / 2 - 10 / 2 = 1 across, not 1.5.
const Want kWant[] = {
    {"plain.png", Rect(2, 2, 10, 20), false, Vec2(0, 0), Size(10, 20)},
    {"turned.png", Rect(14, 2, 30, 8), true, Vec2(0, 0), Size(30, 8)},
    {"trimmed.png", Rect(2, 40, 6, 4), false, Vec2(1.5f, -2), Size(10, 10)},
};

struct FrameCacheTest : ::testing::Test {
    kvtest::TempDir assets;
    void SetUp() override {
        Files::setAssetsRoot(assets.path());
        // Both caches are static, so frames or textures from an earlier test would otherwise still
        // be found by name.
        FrameCache::clear();
        TextureCache::clear();
        Journal::instance().clear();
        ASSERT_TRUE(Files::createFolder("tpack"));
        // The folder must exist before this write. The picture's width of 64 is checked again
        // through the loaded texture.
        ASSERT_TRUE(kvtest::writeFile(assets / "tpack/sheet.png", kvtest::makePng(64, 64)));
    }
};

} // namespace

TEST_F(FrameCacheTest, BothLayoutsGiveRectanglesOffsetsAndSizes) {
    for (const char* sheet : {kFormat2, kFormat3}) {
        // Both layouts are written to the same path, and a pack that is already loaded is not read
        // again. Without this the second round would test the first layout's frames.
        FrameCache::clear();
        ASSERT_TRUE(kvtest::writeFile(assets / "tpack/p.plist", sheet));
        ASSERT_TRUE(FrameCache::addPack("tpack/p.plist", "tpack/sheet.png"));
        EXPECT_TRUE(FrameCache::isLoaded("tpack/p.plist"));
        for (const Want& w : kWant) {
            SCOPED_TRACE(w.name);
            SpriteFramePtr f = FrameCache::find(w.name);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->name, w.name);
            // In the older layout the trimmed rectangle is written with spaces after its commas,
            // and it must give the same numbers as the newer one without them.
            EXPECT_EQ(f->rect, w.rect);
            EXPECT_EQ(f->rotated, w.rotated);
            EXPECT_EQ(f->offset, w.offset);
            EXPECT_EQ(f->originalSize, w.original);
            ASSERT_TRUE(f->texture);
            EXPECT_EQ(f->texture->width, 64);
            // Compares the pointers: the frame shares the cached texture and does not hold a
            // second copy.
            EXPECT_EQ(f->texture, TextureCache::find("tpack/sheet.png"));
        }
    }
    // The alias exists only in the newer layout, which the loop loaded last. Both names lead to
    // the same frame object.
    EXPECT_EQ(FrameCache::find("turned-copy.png"), FrameCache::find("turned.png"));
    EXPECT_TRUE(kvtest::logLines().empty());
}

TEST_F(FrameCacheTest, APackLoadsOnceAndRemovesOnlyItsOwnFrames) {
    ASSERT_TRUE(kvtest::writeFile(assets / "tpack/p.plist", kFormat2));
    ASSERT_TRUE(FrameCache::addPack("tpack/p.plist", "tpack/sheet.png"));
    SpriteFramePtr first = FrameCache::find("plain.png");
    // Changed on disk: a second add does not read it again.
    ASSERT_TRUE(kvtest::writeFile(assets / "tpack/p.plist", "garbage"));
    EXPECT_TRUE(FrameCache::addPack("tpack/p.plist", "tpack/sheet.png"));
    // The same pointer proves that the file was not parsed again; the garbage now in it would not
    // have produced a frame.
    EXPECT_EQ(FrameCache::find("plain.png"), first);

    // A second pack that also names "plain.png" takes that name over.
    ASSERT_TRUE(kvtest::writeFile(assets / "tpack/q.plist", kFormat3));
    ASSERT_TRUE(FrameCache::addPack("tpack/q.plist", "tpack/sheet.png"));
    SpriteFramePtr second = FrameCache::find("plain.png");
    // Both packs describe this frame with equal values, so only the pointers can tell which pack
    // the name belongs to now.
    EXPECT_NE(second, first);
    FrameCache::removePack("tpack/p.plist");
    EXPECT_FALSE(FrameCache::isLoaded("tpack/p.plist"));
    // Removing the first pack must check who holds the name. Erasing by name alone would take away
    // the second pack's frame here.
    EXPECT_EQ(FrameCache::find("plain.png"), second);
    FrameCache::removePack("tpack/q.plist");
    // The first pack's frame does not come back, and the alias goes together with the pack that
    // brought it.
    EXPECT_EQ(FrameCache::find("plain.png"), nullptr);
    EXPECT_EQ(FrameCache::find("turned-copy.png"), nullptr);
    FrameCache::removePack("tpack/never.plist");   // harmless
}

TEST_F(FrameCacheTest, MissingThingsLogOneLineAndStayUsable) {
    EXPECT_FALSE(FrameCache::addPack("tpack/none.plist", "tpack/none.png"));
    EXPECT_FALSE(FrameCache::isLoaded("tpack/none.plist"));
    // The plist and the picture are both missing, yet one line is expected for the whole failed
    // call.
    EXPECT_EQ(kvtest::logLines().size(), 1u);

    Journal::instance().clear();
    // Well-formed, but the top element is an array where a dictionary of frames is needed.
    ASSERT_TRUE(kvtest::writeFile(assets / "tpack/bad.plist", "<plist><array/></plist>"));
    EXPECT_FALSE(FrameCache::addPack("tpack/bad.plist", "tpack/sheet.png"));
    EXPECT_EQ(kvtest::logLines().size(), 1u);

    // Frames of a pack whose picture is missing keep their sizes.
    Journal::instance().clear();
    ASSERT_TRUE(kvtest::writeFile(assets / "tpack/p.plist", kFormat2));
    // A missing picture does not fail the pack: the call returns true, logs one line and gives the
    // frames the shared empty texture. Layout that depends on frame sizes keeps working.
    ASSERT_TRUE(FrameCache::addPack("tpack/p.plist", "tpack/gone.png"));
    EXPECT_EQ(kvtest::logLines().size(), 1u);
    SpriteFramePtr f = FrameCache::find("trimmed.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->texture, TextureCache::empty());
    EXPECT_EQ(f->originalSize, Size(10, 10));

    Journal::instance().clear();
    // find() misses silently, while frame() below logs a line for the same miss. Both return null,
    // so callers of either have to check.
    EXPECT_EQ(FrameCache::find("absent.png"), nullptr);
    EXPECT_TRUE(kvtest::logLines().empty());
    EXPECT_EQ(FrameCache::frame("absent.png"), nullptr);
    EXPECT_EQ(kvtest::logLines().size(), 1u);

    SpriteFramePtr e = FrameCache::emptyFrame();
    // The empty frame is a real object with a texture, so it can be used where a null pointer
    // could not.
    ASSERT_TRUE(e && e->texture);
    EXPECT_TRUE(e->empty());
}

TEST_F(FrameCacheTest, TextureDefaultsToTheOneNamedBesideThePack) {
    ASSERT_TRUE(kvtest::writeFile(assets / "tpack/p.plist", kFormat2));
    ASSERT_TRUE(FrameCache::addPack("tpack/p.plist", ""));
    // The metadata gives just sheet.png; the pack's own folder is put in front of it, which makes
    // tpack/sheet.png.
    EXPECT_EQ(FrameCache::find("plain.png")->texture, TextureCache::find("tpack/sheet.png"));
}

TEST(SpriteSheet, BadFramesAreSkippedAndCounted) {
    std::string text = kFormat2;
    // Changes the first match only and fails if the text is not there, so an edit to the plist
    // above cannot quietly turn this into a test of good data.
    auto replace = [&](const std::string& from, const std::string& to) {
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("{{2,2},{10,20}}", "{{2,2},{-10,20}}");     // negative size
    replace("{{14,2},{30,8}}", "{{14,2},{30,nan}}");     // not a number
    SpriteSheet sheet;
    std::string reason;
    // Bad frames do not fail the parse. Of the three, two are skipped and counted, and the trimmed
    // one remains.
    ASSERT_TRUE(parseSpriteSheet(text.data(), text.size(), sheet, reason));
    EXPECT_EQ(sheet.format, 2);
    EXPECT_EQ(sheet.textureFile, "sheet.png");
    EXPECT_EQ(sheet.skipped, 2);
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].name, "trimmed.png");

    // Each of these fails as a whole: no text, no top dictionary, frames that are not a
    // dictionary, a format number of 9, and text cut off in the middle of a key.
    for (const char* bad : {"", "<plist/>", "<plist><dict><key>frames</key><string/></dict></plist>",
                            "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
                            "<integer>9</integer></dict></dict></plist>",
                            "<plist><dict><key>frames"}) {
        EXPECT_FALSE(parseSpriteSheet(bad, std::strlen(bad), sheet, reason)) << bad;
        EXPECT_FALSE(reason.empty());
    }
}
