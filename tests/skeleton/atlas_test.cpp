/*
 * Feeds atlas texts to the reader, from memory and from files, and checks the pages, regions,
 * corners and textures that come out. Tests on plain text go through the parse helper, while those
 * on files write into a temporary directory and count log lines through a Harness. Two kinds of
 * failure are kept apart: a bad region is skipped and counted, but a text that leaves no usable
 * region gives a null atlas and a reason. Page images are a later step, read on request, so an
 * atlas loads even when its picture is absent.
 */
#include <gtest/gtest.h>

#include "eng/skel/atlas.h"
#include "harness.h"
#include "skeleton_fixture.h"
#include "temp_dir.h"

using namespace eng;
using namespace eng::skel;

namespace {
// The fixed directory is put before each page name to form its path, so chara.png becomes
// /assets/chars/chara.png. The reason goes through a local string so that callers who don't need
// it can leave it out.
std::unique_ptr<Atlas> parse(const std::string& text, std::string* reason = nullptr) {
    std::string r;
    auto a = Atlas::parse(text.data(), text.size(), "/assets/chars/", r);
    if (reason) *reason = r;
    return a;
}
} // namespace

TEST(Atlas, BothLayoutsGiveTheSamePagesAndRegions) {
    for (const char* text : {skeltest::kAtlasOld, skeltest::kAtlasNew}) {
        SCOPED_TRACE(text);
        auto a = parse(text);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->pages().size(), 1u);
        EXPECT_EQ(a->pages()[0].name, "chara.png");
        EXPECT_EQ(a->pages()[0].path, "/assets/chars/chara.png");
        EXPECT_EQ(a->pages()[0].width, 256);
        EXPECT_EQ(a->pages()[0].height, 128);
        ASSERT_EQ(a->regions().size(), 2u);
        EXPECT_EQ(a->skippedRegions(), 0);

        const AtlasRegion* body = a->findRegion("body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->pageRect(), Rect(2, 2, 50, 40));
        EXPECT_EQ(body->degrees, 0);
        EXPECT_FLOAT_EQ(body->offsetX, 10);
        EXPECT_FLOAT_EQ(body->offsetY, 20);
        EXPECT_FLOAT_EQ(body->originalWidth, 100);
        EXPECT_FLOAT_EQ(body->originalHeight, 100);

        const AtlasRegion* head = a->findRegion("head");
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->degrees, 90);
        EXPECT_EQ(head->pageRect(), Rect(104, 2, 60, 40));   // turned: takes up height x width
        EXPECT_FLOAT_EQ(head->originalWidth, 40);             // not given: the packed size
        // This is a plain pointer back to the atlas held by a, good only while a lives.
        EXPECT_EQ(head->atlas, a.get());
        EXPECT_EQ(a->findRegion("nope"), nullptr);
    }
}

TEST(Atlas, PageCornersFollowTheTurnOfTheImage) {
    AtlasRegion r;
    r.x = 10, r.y = 20, r.width = 4, r.height = 6;
    // Order: the image's lower left, lower right, upper right, upper left.
    r.degrees = 0;
    // Page y grows downwards, so the image's lower edge is at y + height = 20 + 6 = 26 and its
    // upper edge at 20.
    EXPECT_EQ(r.pageCorners(), (std::array<Vec2, 4>{Vec2(10, 26), Vec2(14, 26), Vec2(14, 20), Vec2(10, 20)}));
    // Stored a quarter turn counter-clockwise (6 x 4 on the page): the
    // image's top edge runs up the page rectangle's left side.
    r.degrees = 90;
    EXPECT_EQ(r.pageCorners(), (std::array<Vec2, 4>{Vec2(16, 24), Vec2(16, 20), Vec2(10, 20), Vec2(10, 24)}));
    r.degrees = 270;
    // The rectangle is the same as for 90 degrees, x 10 to 16 and y 20 to 24, but each image
    // corner lands on the diagonally opposite point.
    EXPECT_EQ(r.pageCorners(), (std::array<Vec2, 4>{Vec2(10, 20), Vec2(10, 24), Vec2(16, 24), Vec2(16, 20)}));
}

TEST(Atlas, SeveralPagesAndBadRegionsAreSkippedAlone) {
    const std::string text =
        "a.png\nsize: 64, 64\n"
        "ok\n  xy: 0, 0\n  size: 64, 64\n"
        "tooWide\n  xy: 10, 0\n  size: 60, 10\n"        // past the page's edge
        "negative\n  xy: 0, 0\n  size: -5, 10\n"
        "garbled\n  xy: 0, zero\n  size: 5, 5\n"
        "oddTurn\n  bounds: 0, 0, 5, 5\n  rotate: 45\n"
        "noBounds\n  rotate: false\n"
        "\n\n"
        "b.png\nsize: 32,32\n"
        "second\n  bounds: 0,0,32,16\n"
        "ok\n  bounds: 1,1,2,2\n";   // a second of one name: the first is found
    auto a = parse(text);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->pages().size(), 2u);
    // The three kept are both regions named ok and second. The five skipped are tooWide (10 + 60 =
    // 70, past 64), negative, garbled, oddTurn and noBounds; none of them stops the regions after
    // it from being read.
    ASSERT_EQ(a->regions().size(), 3u);
    EXPECT_EQ(a->skippedRegions(), 5);
    EXPECT_EQ(a->findRegion("second")->page, 1);
    // Both regions named ok stay in the list, but a lookup by name gives the one on the first
    // page.
    EXPECT_EQ(a->findRegion("ok")->page, 0);
    EXPECT_EQ(a->findRegion("tooWide"), nullptr);
}

TEST(Atlas, TextThatIsNoAtlasGivesNothing) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The binary case would be a valid one-region atlas but for the zero byte at its end, and that
    // alone makes the whole text refused.
    const Case cases[] = {
        {"empty", ""},
        {"blank lines", "\n\n  \n"},
        {"binary", std::string("a.png\nsize: 1,1\nr\nxy: 0,0\nsize: 1,1\n") + '\0'},
        {"a page without regions", "a.png\nsize: 4,4\nformat: RGBA8888\n"},
        {"only bad regions", "a.png\nsize: 4,4\nr\n  xy: 0,0\n  size: 9,9\n"},
        {"prose", "Dear reader,\nthis is not an atlas.\n"},
        {"JSON", R"({"skeleton": {"width": 3}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_EQ(parse(c.text, &reason), nullptr);
        EXPECT_FALSE(reason.empty());
    }
}

TEST(Atlas, FilesLogOneLineWhenMissingOrUnreadable) {
    kvtest::Harness h;
    kvtest::TempDir dir;
    kvtest::writeFile(dir / "bad.atlas", "nothing here\n");
    EXPECT_EQ(Atlas::loadFile(dir / "none.atlas"), nullptr);
    EXPECT_EQ(Atlas::loadFile(dir / "bad.atlas"), nullptr);
    auto lines = h.logLines();
    // One line for each failed load, in the order of the calls; the size is asserted first because
    // both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("none.atlas"), std::string::npos);
    EXPECT_NE(lines[1].find("bad.atlas"), std::string::npos);

    kvtest::writeFile(dir / "c.atlas", skeltest::kAtlasOld);
    auto a = Atlas::loadFile(dir / "c.atlas");
    ASSERT_NE(a, nullptr);
    // The page path is built from the directory of the atlas file, not from the working directory.
    EXPECT_EQ(a->pages()[0].path, dir / "chara.png");
    EXPECT_EQ(h.logLines().size(), 2u);   // reading touches no image
}

TEST(Atlas, PageTexturesAreLoadedWhenAskedForAndKept) {
    kvtest::Harness h;
    kvtest::TempDir dir;
    kvtest::writeFile(dir / "c.atlas", skeltest::kAtlasOld);
    ASSERT_TRUE(skeltest::writePng(dir / "chara.png", 256, 128));
    auto a = Atlas::loadFile(dir / "c.atlas");
    ASSERT_NE(a, nullptr);
    TexturePtr t = a->pageTexture(0);
    EXPECT_EQ(t->width, 256);
    EXPECT_EQ(t->height, 128);
    // The second call returns the very same texture object, not an equal copy.
    EXPECT_EQ(a->pageTexture(0), t);
    // A page number out of range gives an empty texture rather than a null pointer, so the result
    // can be used without a null check.
    EXPECT_TRUE(a->pageTexture(7)->empty());

    kvtest::writeFile(dir / "lost.atlas", "\nlost.png\nsize: 8,8\nr\n  xy: 0,0\n  size: 8,8\n");
    auto lost = Atlas::loadFile(dir / "lost.atlas");
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->pageTexture(0)->empty());
    // Asked twice on purpose: a failed load is remembered like a good one, and trying again must
    // not add a second log line.
    EXPECT_TRUE(lost->pageTexture(0)->empty());
    // The count covers the whole test, so it also shows that asking for page 7 above logged
    // nothing.
    EXPECT_EQ(h.logLines().size(), 1u);   // the missing page is reported once
}
