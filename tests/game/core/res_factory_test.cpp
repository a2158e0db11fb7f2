/*
 * Checks how KovraRes turns resource names into sprites, buttons, models, labels, particle
 * textures and frames. A name is resolved against the static respath, and the static mode together
 * with a per-call flag decides whether it means a frame of a loaded texture pack or a file. The
 * tests write small pictures and packs under respath, call the factory and inspect the engine
 * objects it returns. When a file is missing the factory logs a HILANG line and clears the
 * "assetLoaded" setting, so many tests end by looking at that flag. Since respath, mode and the
 * frame cache are shared, the fixture sets them before each test.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/KovraRes.h"
#include "eng/frame_cache.h"
#include "eng/label.h"
#include "eng/menu_item.h"
#include "eng/particles.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "eng/sprite3d.h"
#include "game/core_fixture.h"
#include "harness.h"
#include "png_bytes.h"

namespace fs = std::filesystem;

namespace {

struct Frame {
    // The name is the key for later lookups in the frame cache; x and y give the corner inside the
    // pack's picture. addPack writes a 64 by 64 picture, so a frame has to fit in that.
    std::string name;
    int x, y, w, h;
};

// A texture pack in the common property-list layout (format 2).
std::string plist(const std::vector<Frame>& frames) {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)";
    for (const Frame& f : frames) {
        // The same size serves as frame size and source size, with offset 0,0, so the frame counts
        // as untrimmed. {"Star.png", 8, 16, 20, 10} becomes {{8,16},{20,10}} with source size
        // {20,10}.
        const std::string size = "{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}";
        s += "<key>" + f.name + "</key><dict><key>frame</key><string>{{" + std::to_string(f.x) + "," +
             std::to_string(f.y) + "}," + size + "}</string><key>offset</key><string>{0,0}</string>" +
             "<key>rotated</key><false/><key>sourceSize</key><string>" + size + "</string></dict>";
    }
    s += R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)";
    return s;
}

class Factory : public kvtest::CoreFixture {
protected:
    void SetUp() override {
        // The base comes first, since the data directory used on the next line belongs to it.
        CoreFixture::SetUp();
        KovraRes::respath = dataDir() + "Resources/";
        KovraRes::mode = 1;
        // Frames left by an earlier test would otherwise answer lookups that this test expects to
        // fail.
        eng::FrameCache::clear();
        // Starts as true so that a test can see a missing file turn it to false.
        eng::Settings::setBool("assetLoaded", true);
    }
    std::string res() const { return KovraRes::respath; }
    void addFile(const std::string& rel, const std::string& bytes) const {
        fs::create_directories(fs::path(res() + rel).parent_path());
        // A failed ASSERT leaves only this helper; the calling test runs on, with the failure
        // recorded.
        ASSERT_TRUE(kvtest::writeFile(res() + rel, bytes)) << rel;
    }
    void addPack(const std::string& name, const std::vector<Frame>& frames) const {
        addFile("tpack/" + name + ".plist", plist(frames));
        addFile("tpack/" + name + ".png", kvtest::greyPng(64, 64));
    }
    int linesStartingWith(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 can match only at the start of the line; the comparison adds 1 or
        // 0.
        for (const std::string& line : logLines()) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    // The default is true, so false can come only from a stored value.
    static bool assetLoaded() { return eng::Settings::getBool("assetLoaded", true); }

    kvtest::Harness h;
};

void expectVec(eng::Vec2 got, eng::Vec2 want, const std::string& what) {
    // The factor 0.9 has no exact float form, so positions are compared with a small tolerance.
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

TEST_F(Factory, PressedImageIsPlacedByTheAnchorCodeTable) {
    eng::Sprite* s = eng::Sprite::create();
    s->setContentSize(eng::Size(200, 100));
    // (w - 0.9 w, h - 0.9 h) = (20, 10).
    const std::pair<int, eng::Vec2> table[] = {
        {0, {10, 5}}, {1, {10, 10}}, {2, {20, 10}}, {3, {20, 5}}, {4, {20, 0}}, {5, {10, 0}},
        {6, {0, 0}},  {7, {0, 5}},   {8, {0, 10}},  {9, {0, 10}}, {-1, {0, 10}},
    };
    for (auto [code, want] : table) expectVec(KovraRes::getButtonPosition(s, code), want, "code " + std::to_string(code));
}

TEST_F(Factory, ButtonFromAFrameHasAGreyShrunkPressedImageAndAGreyDisabledImage) {
    addPack("ui", {{"ButtonBack.png", 0, 0, 60, 40}});
    KovraRes::loadTexturePack("ui");
    int presses = 0;
    // The last two arguments are the anchor code and the file flag. With 0 as the flag the name is
    // looked up among the loaded frames, which is why the pack is loaded first.
    eng::ImageMenuItem* item = KovraRes::createButton("ButtonBack.png", [&](eng::Node*) { ++presses; }, 0, 0);
    ASSERT_NE(item, nullptr);

    auto* normal = dynamic_cast<eng::Sprite*>(item->getNormalImage());
    auto* selected = dynamic_cast<eng::Sprite*>(item->getSelectedImage());
    auto* disabled = dynamic_cast<eng::Sprite*>(item->getDisabledImage());
    ASSERT_TRUE(normal && selected && disabled);
    for (eng::Sprite* s : {normal, selected, disabled}) {
        EXPECT_EQ(s->getSpriteFrame()->name, "ButtonBack.png");
        // The content size stays 60 by 40 for the pressed image too, because its shrinking is done
        // by scale alone.
        EXPECT_EQ(s->getContentSize(), eng::Size(60, 40));
    }
    EXPECT_EQ(normal->getColor(), eng::Color3B::white());
    EXPECT_FLOAT_EQ(normal->getScale(), 1.0f);
    EXPECT_EQ(selected->getColor(), eng::Color3B(166, 166, 166));
    EXPECT_FLOAT_EQ(selected->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(selected->getScaleY(), 0.9f);
    // Anchor 0 puts half of the freed tenth on each side: 3 of 60 across and 2 of 40 up.
    expectVec(selected->getPosition(), {0.05f * 60, 0.05f * 40}, "selected");
    // Its lower-left corner in the item: the shrunk picture sits centred.
    const eng::Rect box = selected->getBoundingBox();
    // 60 * 0.9 is 54, which spans 3 to 57; 40 * 0.9 is 36, which spans 2 to 38.
    EXPECT_NEAR(box.minX(), 3, 1e-3);
    EXPECT_NEAR(box.maxX(), 57, 1e-3);
    EXPECT_NEAR(box.minY(), 2, 1e-3);
    EXPECT_NEAR(box.maxY(), 38, 1e-3);
    EXPECT_EQ(disabled->getColor(), eng::Color3B(166, 166, 166));
    EXPECT_FLOAT_EQ(disabled->getScale(), 1.0f);
    expectVec(disabled->getPosition(), {0, 0}, "disabled");

    item->activate();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(assetLoaded());
}

TEST_F(Factory, ButtonVariants) {
    addFile("internal/ExitDialog/ButtonInstall.png", kvtest::greyPng(100, 50));
    addFile("internal/ExitDialog/ButtonOff.png", kvtest::greyPng(80, 40));
    const std::string on = "internal/ExitDialog/ButtonInstall.png";
    const std::string off = "internal/ExitDialog/ButtonOff.png";
    // Gives null when the image is not a sprite.
    auto sprite = [](eng::Node* n) { return dynamic_cast<eng::Sprite*>(n); };

    // From files, anchor 6: shrunk towards the lower left.
    eng::ImageMenuItem* b = KovraRes::createButton(on, 6, 1);
    EXPECT_EQ(sprite(b->getNormalImage())->getFile(), res() + on);
    expectVec(b->getSelectedImage()->getPosition(), {0, 0}, "anchor 6");
    EXPECT_FLOAT_EQ(b->getSelectedImage()->getScale(), 0.9f);
    b->activate();   // a callback that does nothing

    // A separate disabled picture, greyed; invert shrinks and greys the normal image instead.
    eng::ImageMenuItem* two = KovraRes::createButton(on, off, {}, 8, 1, false);
    EXPECT_EQ(sprite(two->getDisabledImage())->getFile(), res() + off);
    EXPECT_EQ(two->getDisabledImage()->getColor(), eng::Color3B::gray());
    expectVec(two->getSelectedImage()->getPosition(), {0, 5}, "anchor 8");
    // With the last argument true the pressed look moves to the normal image. Anchor 0 on 100 by
    // 50 then gives (5, 2.5), and both other images stay white.
    eng::ImageMenuItem* inv = KovraRes::createButton(on, off, {}, 0, 1, true);
    EXPECT_EQ(inv->getNormalImage()->getColor(), eng::Color3B::gray());
    EXPECT_FLOAT_EQ(inv->getNormalImage()->getScale(), 0.9f);
    expectVec(inv->getNormalImage()->getPosition(), {5, 2.5f}, "inverted");
    EXPECT_EQ(inv->getSelectedImage()->getColor(), eng::Color3B::white());
    EXPECT_FLOAT_EQ(inv->getSelectedImage()->getScale(), 1.0f);
    EXPECT_EQ(inv->getDisabledImage()->getColor(), eng::Color3B::white());

    // Three names as made.
    eng::ImageMenuItem* plain = KovraRes::createButton(on, off, on, {}, 1);
    for (eng::Node* img : {plain->getNormalImage(), plain->getSelectedImage(), plain->getDisabledImage()}) {
        EXPECT_EQ(img->getColor(), eng::Color3B::white());
        EXPECT_FLOAT_EQ(img->getScale(), 1.0f);
    }
    EXPECT_EQ(sprite(plain->getSelectedImage())->getFile(), res() + off);

    // Re-initialising from one image: pressed look as usual, disabled image untinted.
    int calls = 0;
    // Works on the existing item and replaces images and callback. The picture is 80 by 40, so the
    // centred offset is (4, 2). The disabled image stays white here, whereas createButton with one
    // frame greys it.
    KovraRes::initButton(plain, off, [&](eng::Node*) { ++calls; }, 0, 1);
    EXPECT_EQ(sprite(plain->getNormalImage())->getFile(), res() + off);
    EXPECT_EQ(plain->getSelectedImage()->getColor(), eng::Color3B::gray());
    expectVec(plain->getSelectedImage()->getPosition(), {4, 2}, "re-initialised");
    EXPECT_EQ(plain->getDisabledImage()->getColor(), eng::Color3B::white());
    // Has to run before the next initButton, which puts an empty callback in place of the counting
    // one.
    plain->activate();
    EXPECT_EQ(calls, 1);
    KovraRes::initButton(plain, on, off, {}, 0, 1, false);
    EXPECT_EQ(plain->getDisabledImage()->getColor(), eng::Color3B::gray());
    EXPECT_EQ(sprite(plain->getDisabledImage())->getFile(), res() + off);
    EXPECT_TRUE(assetLoaded());
}

TEST_F(Factory, MissingFileLogsHilangAndAsksForANewUnpacking) {
    const std::string name = "internal/ExitDialog/ButtonInstall.png";
    // The flag true means the name is a file below respath, and no such file has been written.
    eng::Sprite* s = KovraRes::createSprite(name, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(0, 0));   // empty, but usable
    const auto lines = logLines();
    // The line carries the full path, not the short name that the caller passed.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HILANG " + res() + name), lines.end());
    EXPECT_FALSE(assetLoaded());

    // A button of missing files still has three images to show.
    eng::ImageMenuItem* b = KovraRes::createButton("gone.png", 0, 1);
    EXPECT_TRUE(b->getNormalImage() && b->getSelectedImage() && b->getDisabledImage());

    // A missing frame is the engine's to report: no HILANG and no flag.
    eng::Settings::setBool("assetLoaded", true);
    // The earlier misses have left HILANG lines, so the count is compared with itself and not with
    // zero.
    const int before = linesStartingWith("HILANG");
    eng::Sprite* f = KovraRes::createSprite("NoSuchFrame.png", false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(linesStartingWith("HILANG"), before);
    EXPECT_TRUE(assetLoaded());
}

TEST_F(Factory, ModelsComeFromTheFileWayAndReportWhenMissing) {
    addFile("models/ship.c3b", "model");
    addFile("models/ship.png", kvtest::greyPng(8, 4));
    eng::Sprite3D* ship = KovraRes::createSprite3D("models/ship.c3b", false);
    EXPECT_EQ(ship->getModelPath(), res() + "models/ship.c3b");
    EXPECT_TRUE(assetLoaded());
    KovraRes::setSprite3DTexture(ship, "models/ship.png");
    EXPECT_EQ(ship->getTexture()->width, 8);
    KovraRes::setMeshTexture(ship->getMesh(), "models/ship.png");
    EXPECT_EQ(ship->getMesh()->getTexture()->height, 4);

    // The density folder applies only when the flag is false.
    KovraRes::USING_DOUBLE_RESOURCES = true;
    EXPECT_EQ(KovraRes::createSprite3D("models/ship.c3b", true)->getModelPath(), res() + "models/ship.c3b");
    EXPECT_TRUE(assetLoaded());
    eng::Sprite3D* dense = KovraRes::createSprite3D("models/ship.c3b", false);
    KovraRes::USING_DOUBLE_RESOURCES = false;
    // With the switch on and the flag false the path gains a folder ending in "_res". Nothing was
    // written there, so this request counts as missing: one log line, and the flag is cleared.
    EXPECT_NE(dense->getModelPath().find("_res/models/ship.c3b"), std::string::npos);
    EXPECT_EQ(linesStartingWith("HILANG " + dense->getModelPath()), 1);
    EXPECT_FALSE(assetLoaded());
}

TEST_F(Factory, ModeZeroReadsEveryNameAsAFileUnderGfx) {
    addFile("gfx/TitleGame.png", kvtest::greyPng(30, 20));
    KovraRes::mode = 0;
    // The flag false would mean a frame in mode 1; in mode 0 the same call reads a file from the
    // gfx folder.
    eng::Sprite* s = KovraRes::createSprite("TitleGame.png", false);
    EXPECT_EQ(s->getFile(), res() + "gfx/TitleGame.png");
    EXPECT_EQ(s->getContentSize(), eng::Size(30, 20));

    addPack("ui", {{"a.png", 0, 0, 4, 4}});
    KovraRes::loadTexturePack("ui");
    // The pack is on disk but does not get loaded, because mode 0 takes no frames from packs. That
    // is not an error, so the flag stays true.
    EXPECT_FALSE(eng::FrameCache::isLoaded(res() + "tpack/ui.plist"));
    EXPECT_TRUE(assetLoaded());

    eng::Sprite* re = eng::Sprite::create();
    KovraRes::initSprite(re, "TitleGame.png", false);
    EXPECT_EQ(re->getFile(), res() + "gfx/TitleGame.png");
}

TEST_F(Factory, TexturePackIsLoadedOnce) {
    addPack("menu", {{"Logo.png", 0, 0, 10, 10}});
    KovraRes::loadTexturePack("menu");
    ASSERT_TRUE(eng::FrameCache::isLoaded(res() + "tpack/menu.plist"));
    ASSERT_NE(eng::FrameCache::find("Logo.png"), nullptr);
    EXPECT_EQ(eng::FrameCache::find("Logo.png")->texture->path, res() + "tpack/menu.png");

    // The same pack again, even changed on disk, is not read again.
    addPack("menu", {{"Other.png", 0, 0, 10, 10}});
    KovraRes::loadTexturePack("menu");
    EXPECT_NE(eng::FrameCache::find("Logo.png"), nullptr);
    EXPECT_EQ(eng::FrameCache::find("Other.png"), nullptr);
    EXPECT_TRUE(assetLoaded());

    KovraRes::unloadTexturePack("menu");
    // Unloading drops the frames together with the mark that the pack is loaded.
    EXPECT_FALSE(eng::FrameCache::isLoaded(res() + "tpack/menu.plist"));
    EXPECT_EQ(eng::FrameCache::find("Logo.png"), nullptr);
}

TEST_F(Factory, MissingTexturePackLogsItsBase) {
    KovraRes::loadTexturePack("absent");
    const auto lines = logLines();
    // One line stands for the whole pack: the base path without .plist or .png.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HILANG " + res() + "tpack/absent"), lines.end());
    EXPECT_FALSE(assetLoaded());
    EXPECT_FALSE(eng::FrameCache::isLoaded(res() + "tpack/absent.plist"));
}

TEST_F(Factory, LabelsFindTheirFontUnderTheResourcesPath) {
    eng::Label* a = KovraRes::createLabelTTF("Halo", "fonts/RifficFree-Bold.ttf", 40, eng::Size(300, 60),
                                             eng::TextHAlign::Center, eng::TextVAlign::Center);
    EXPECT_EQ(a->getFontPath(), res() + "fonts/RifficFree-Bold.ttf");
    EXPECT_EQ(a->getKind(), eng::Label::Kind::Ttf);
    EXPECT_EQ(a->getText(), "Halo");
    EXPECT_FLOAT_EQ(a->getFontSize(), 40);
    EXPECT_EQ(a->getBox(), eng::Size(300, 60));
    EXPECT_EQ(a->getHAlign(), eng::TextHAlign::Center);
    EXPECT_EQ(a->getVAlign(), eng::TextVAlign::Center);

    // The font path in the configuration is relative as well and gets respath put in front; size
    // 24 and outline 2 pass through to the label.
    eng::FontConfig config{"fonts/RifficFree-Bold.ttf", 24, 2};
    eng::Label* b = KovraRes::createLabelTTF(config, "Dua", eng::TextHAlign::Right, 200);
    EXPECT_EQ(b->getFontPath(), res() + "fonts/RifficFree-Bold.ttf");
    EXPECT_FLOAT_EQ(b->getOutlineWidth(), 2);
    EXPECT_FLOAT_EQ(b->getMaxLineWidth(), 200);
    EXPECT_EQ(b->getHAlign(), eng::TextHAlign::Right);

    eng::Label* c = KovraRes::createLabelSystemFont("Tiga", "fonts/Sans.ttf", 18);
    EXPECT_EQ(c->getKind(), eng::Label::Kind::SystemFont);
    EXPECT_EQ(c->getFontPath(), res() + "fonts/Sans.ttf");
}

TEST_F(Factory, ParticleAndPartialFrames) {
    addPack("fx", {{"Star.png", 8, 16, 20, 10}});
    addFile("particles/Dot.png", kvtest::greyPng(6, 6));
    KovraRes::loadTexturePack("fx");

    eng::ParticleEmitter* p = eng::ParticleEmitter::create(10);
    KovraRes::setParticleTexture(p, "Star.png", false);
    // A frame gives the emitter the whole picture of the pack plus the frame's rectangle in it,
    // whereas a file below gives it a picture of its own.
    EXPECT_EQ(p->getTexture()->path, res() + "tpack/fx.png");
    EXPECT_EQ(p->getTextureRect(), eng::Rect(8, 16, 20, 10));
    KovraRes::setParticleTexture(p, "particles/Dot.png", true);
    EXPECT_EQ(p->getTexture()->path, res() + "particles/Dot.png");
    EXPECT_EQ(p->getTexture()->width, 6);

    // The rectangle is read from the frame's own corner in its texture.
    eng::SpriteFramePtr part = KovraRes::getSpriteFrameWithAdditionalRect("Star.png", eng::Rect(2, 3, 5, 4));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->texture->path, res() + "tpack/fx.png");
    // The frame's corner (8, 16) plus the asked offset (2, 3) is (10, 19); the size is the asked
    // one, not the frame's 20 by 10.
    EXPECT_EQ(part->rect, eng::Rect(10, 19, 5, 4));
    EXPECT_EQ(part->originalSize, eng::Size(5, 4));
    KovraRes::mode = 0;
    // In mode 0 the name is a file and the rectangle counts from the corner of the picture. The
    // path has no gfx folder in it, unlike that of createSprite in the same mode.
    part = KovraRes::getSpriteFrameWithAdditionalRect("particles/Dot.png", eng::Rect(1, 1, 2, 2));
    EXPECT_EQ(part->texture->path, res() + "particles/Dot.png");
    EXPECT_EQ(part->rect, eng::Rect(1, 1, 2, 2));
    KovraRes::mode = 2;
    // Star.png is still a loaded frame, yet mode 2 gives null, so a caller cannot rely on getting
    // a frame.
    EXPECT_EQ(KovraRes::getSpriteFrameWithAdditionalRect("Star.png", eng::Rect(0, 0, 1, 1)), nullptr);
}

} // namespace
