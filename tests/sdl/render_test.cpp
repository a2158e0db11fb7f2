// The node tree as pixels: each kind of node drawn offscreen and looked at.
#include <SDL.h>
#include <gtest/gtest.h>

#include "eng/clip_node.h"
#include "eng/color_layer.h"
#include "eng/fonts.h"
#include "eng/gradient_layer.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/nine_slice.h"
#include "eng/particles.h"
#include "eng/progress_bar.h"
#include "eng/scene.h"
#include "eng/painter.h"
#include "eng/skel/skeleton_node.h"
#include "eng/sprite.h"
#include "eng/transition.h"
#include "eng/web_view.h"
#include "sdl_test_util.h"
#include "temp_dir.h"

using namespace eng;
using namespace sdltest;
using eng::sdl::Image;

namespace {

// A picture with four quadrants (top-left red, top-right green,
// bottom-left blue, bottom-right yellow), 40 x 20.
Color4B quadrant(int x, int y) {
    bool right = x >= 20, bottom = y >= 10;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

Scene* sceneWith(Node* n) {
    Scene* s = Scene::create();
    s->addChild(n);
    return s;
}

} // namespace

struct FrameCase {
    const char* name;
    bool rotated;
    bool flipX;
    Color4B tl, tr, bl, br;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class SheetFrame : public testing::TestWithParam<FrameCase> {};

// A region of a bigger sheet, stored as it is or turned 90 degrees
// clockwise, comes out upright; a flipped sprite comes out mirrored.
TEST_P(SheetFrame, DrawsUprightFromTheSheet) {
    const FrameCase& c = GetParam();
    Screen screen;
    Color4B magenta{255, 0, 255, 255};
    auto frame = std::make_shared<SpriteFrame>();
    frame->rotated = c.rotated;
    frame->rect = Rect(7, 5, 40, 20);
    frame->originalSize = Size(40, 20);
    if (c.rotated) {
        // Turned clockwise: the picture's top edge is the stored right edge.
        frame->texture = picture(50, 60, [&](int x, int y) {
            int sx = x - 7, sy = y - 5;
            if (sx < 0 || sy < 0 || sx >= 20 || sy >= 40) return magenta;
            return quadrant(sy, 19 - sx);
        });
    } else {
        frame->texture = picture(60, 40, [&](int x, int y) {
            int sx = x - 7, sy = y - 5;
            if (sx < 0 || sy < 0 || sx >= 40 || sy >= 20) return magenta;
            return quadrant(sx, sy);
        });
    }
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    s->setScale(2);
    s->setFlippedX(c.flipX);
    screen.harness().run(sceneWith(s));

    Image img = screen.draw();
    // On screen: x 100..180, rows 160..200.
    EXPECT_PIXEL(img, 120, 170, c.tl);
    EXPECT_PIXEL(img, 160, 170, c.tr);
    EXPECT_PIXEL(img, 120, 190, c.bl);
    EXPECT_PIXEL(img, 160, 190, c.br);
    // Every pixel of it, to the last column and row, and not one more.
    EXPECT_PIXEL(img, 100, 160, c.tl);
    EXPECT_PIXEL(img, 179, 199, c.br);
    EXPECT_PIXEL(img, 180, 199, kBlack);
    EXPECT_PIXEL(img, 179, 200, kBlack);
    EXPECT_PIXEL(img, 99, 160, kBlack);
    EXPECT_PIXEL(img, 100, 159, kBlack);
    // Nothing of the sheet around the region leaks in at the edges.
    for (int x = 101; x < 180; x += 6) {
        EXPECT_FALSE(near(img.at(x, 161), magenta)) << x;
        EXPECT_FALSE(near(img.at(x, 198), magenta)) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, SheetFrame,
                         testing::Values(FrameCase{"plain", false, false, kRed, kGreen, kBlue, kYellow},
                                         FrameCase{"rotated", true, false, kRed, kGreen, kBlue, kYellow},
                                         FrameCase{"flipped", false, true, kGreen, kRed, kYellow, kBlue},
                                         FrameCase{"rotatedFlipped", true, true, kGreen, kRed, kYellow, kBlue}),
                         [](const auto& i) { return std::string(i.param.name); });

// A trimmed frame draws its region where the untrimmed picture had it.
TEST(Render, TrimmedFrameSitsAtItsOffset) {
    Screen screen;
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = solid(40, 20, kGreen);
    frame->rect = Rect(0, 0, 40, 20);
    frame->originalSize = Size(60, 40);
    frame->offset = Vec2(5, -3);
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_EQ(s->getContentSize(), Size(60, 40));
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    screen.harness().run(sceneWith(s));

    Image img = screen.draw();
    // Region in the sprite: x 15..55, y 7..27 -> design x 115..155, y 107..127.
    EXPECT_PIXEL(img, 135, screen.row(117), kGreen);
    EXPECT_PIXEL(img, 117, screen.row(109), kGreen);
    EXPECT_PIXEL(img, 153, screen.row(125), kGreen);
    EXPECT_PIXEL(img, 105, screen.row(117), kBlack);   // inside the content size, left of the region
    EXPECT_PIXEL(img, 135, screen.row(104), kBlack);   // below it
    EXPECT_PIXEL(img, 135, screen.row(132), kBlack);   // above it
}

// Stretching keeps the corners and edges their own width.
TEST(Render, NineSliceKeepsItsBorder) {
    Screen screen;
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = picture(30, 30, [](int x, int y) {
        bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
        return border ? kRed : kGreen;
    });
    frame->rect = Rect(0, 0, 30, 30);
    frame->originalSize = Size(30, 30);
    NineSliceSprite* s = NineSliceSprite::createWithSpriteFrame(frame);
    s->setContentSize(Size(300, 120));
    s->setAnchorPoint({0, 0});
    s->setPosition(50, 50);
    screen.harness().run(sceneWith(s));

    Image img = screen.draw();
    // Design x 50..350, y 50..170; the border is 10 units wide everywhere.
    EXPECT_PIXEL(img, 55, screen.row(55), kRed);
    EXPECT_PIXEL(img, 345, screen.row(165), kRed);
    EXPECT_PIXEL(img, 200, screen.row(165), kRed);   // top edge
    EXPECT_PIXEL(img, 55, screen.row(110), kRed);    // left edge
    EXPECT_PIXEL(img, 65, screen.row(110), kGreen);  // a stretched picture would still be red here
    EXPECT_PIXEL(img, 200, screen.row(110), kGreen);
    EXPECT_PIXEL(img, 200, screen.row(65), kGreen);
}

// The bar shows the part its percentage fills, from the left edge.
TEST(Render, ProgressBarShowsTheFilledPart) {
    Screen screen;
    Sprite* bar = Sprite::createWithTexture(solid(200, 40, kWhite));
    ProgressBar* p = ProgressBar::create(bar);
    p->setMidpoint({0, 0});
    p->setChangeRate({1, 0});
    p->setPercentage(25);
    p->setAnchorPoint({0, 0});
    p->setPosition(100, 100);
    screen.harness().run(sceneWith(p));

    Image img = screen.draw();
    int y = screen.row(120);
    EXPECT_PIXEL(img, 105, y, kWhite);
    EXPECT_PIXEL(img, 145, y, kWhite);
    EXPECT_PIXEL(img, 155, y, kBlack);
    EXPECT_PIXEL(img, 250, y, kBlack);

    p->setPercentage(0);
    img = screen.draw();
    EXPECT_PIXEL(img, 105, y, kBlack);
}

// Drawing order, visibility, cascaded opacity and rotation.
TEST(Render, OrderVisibilityOpacityAndRotation) {
    Screen screen;
    Scene* scene = Scene::create();
    Layer* root = Layer::create();
    scene->addChild(root);

    // Behind the parent (negative z), the parent, and on top of it.
    Sprite* parent = Sprite::createWithTexture(solid(100, 100, kRed));
    parent->setPosition(100, 150);
    root->addChild(parent);
    ColorLayer* behind = ColorLayer::create(kBlue, 140, 140);
    behind->setPosition(-20, -20);
    parent->addChild(behind, -1);
    ColorLayer* above = ColorLayer::create(kGreen, 20, 20);
    above->setPosition(40, 40);
    parent->addChild(above, 1);
    ColorLayer* hidden = ColorLayer::create(kYellow, 100, 100);
    hidden->setVisible(false);
    parent->addChild(hidden, 2);

    // Half the opacity of a cascading parent.
    Node* faded = Node::create();
    faded->setCascadeOpacityEnabled(true);
    faded->setOpacity(128);
    root->addChild(faded);
    ColorLayer* white = ColorLayer::create(kWhite, 40, 40);
    white->setPosition(300, 30);
    faded->addChild(white);

    // A wide bar turned a quarter clockwise stands upright.
    ColorLayer* bar = ColorLayer::create(kYellow, 100, 10);
    bar->setIgnoreAnchorPointForPosition(false);
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(300, 200);
    bar->setRotation(90);
    root->addChild(bar);
    screen.harness().run(scene);

    Image img = screen.draw();
    EXPECT_PIXEL(img, 100, screen.row(150), kGreen);   // on top of the parent
    EXPECT_PIXEL(img, 70, screen.row(180), kRed);      // the parent over its negative-z child
    EXPECT_PIXEL(img, 40, screen.row(90), kBlue);      // the child showing around it
    EXPECT_PIXEL(img, 320, screen.row(50), (Color4B{128, 128, 128, 255}));
    EXPECT_PIXEL(img, 300, screen.row(240), kYellow);
    EXPECT_PIXEL(img, 300, screen.row(160), kYellow);
    EXPECT_PIXEL(img, 340, screen.row(200), kBlack);
}

// A clip node shows its children inside the stencil only; a gradient runs
// from its start colour to its end colour along its direction.
TEST(Render, ClipAndGradient) {
    Screen screen;
    Scene* scene = Scene::create();
    ColorLayer* stencil = ColorLayer::create(kWhite, 100, 50);
    stencil->setPosition(20, 20);
    ClipNode* clip = ClipNode::create(stencil);
    clip->addChild(ColorLayer::create(kGreen, 400, 300));
    scene->addChild(clip);
    GradientLayer* g = GradientLayer::create(kRed, kBlue, Vec2(1, 0));
    g->setContentSize(Size(200, 50));
    g->setPosition(180, 200);
    scene->addChild(g);
    screen.harness().run(scene);

    Image img = screen.draw();
    EXPECT_PIXEL(img, 70, screen.row(45), kGreen);
    EXPECT_PIXEL(img, 150, screen.row(45), kBlack);
    EXPECT_PIXEL(img, 70, screen.row(100), kBlack);
    EXPECT_PIXEL(img, 182, screen.row(225), kRed);
    EXPECT_PIXEL(img, 378, screen.row(225), kBlue);
    Color4B mid = img.at(280, screen.row(225));
    EXPECT_NEAR(mid.r, 128, 8);
    EXPECT_NEAR(mid.b, 128, 8);
}

// Text is drawn inside the label's box in the text colour, its outline in
// the outline colour, on the side its alignment says.
TEST(Render, LabelTextOutlineAndAlignment) {
    Screen screen;
    installFontMeasurer();   // as the runner does, so layout and picture agree
    Scene* scene = Scene::create();
    Label* l = Label::createTtf("MMM", kFallbackFontPath, 40, Size(380, 60), TextHAlign::Right, TextVAlign::Center);
    l->setTextColor(kRed);
    l->setOutline(kGreen, 3);
    l->setAnchorPoint({0, 0});
    l->setPosition(10, 100);
    scene->addChild(l);
    screen.harness().run(scene);

    Image img = screen.draw();
    int red = 0, green = 0, leftHalf = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color4B c = img.at(x, y);
            if (near(c, kBlack, 30)) continue;
            bool inBox = x >= 10 && x < 390 && y >= screen.row(160) && y < screen.row(100);
            if (!inBox) ++outside;
            if (x < 200) ++leftHalf;
            if (near(c, kRed, 40)) ++red;
            if (near(c, kGreen, 40)) ++green;
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 100);
    EXPECT_EQ(leftHalf, 0) << "right-aligned text drawn on the left";
    EXPECT_EQ(outside, 0);
}

// A fade passes through black: halfway nothing of either scene shows.
TEST(Render, FadeTransitionPassesThroughBlack) {
    Screen screen;
    Scene* first = Scene::create();
    first->addChild(ColorLayer::create(kWhite));
    screen.harness().run(first);
    Image whole = screen.draw();   // a window-sized layer covers every pixel
    EXPECT_PIXEL(whole, 0, 0, kWhite);
    EXPECT_PIXEL(whole, 399, 299, kWhite);
    Scene* second = Scene::create();
    second->addChild(ColorLayer::create(kBlue));
    Director::instance().replaceScene(FadeTransition::create(1.0f, second));

    screen.harness().frames(15);   // a quarter of the way: the first scene, darkened
    Image img = screen.draw();
    Color4B c = img.at(200, 150);
    EXPECT_GT(c.r, 60);
    EXPECT_LT(c.r, 200);
    EXPECT_EQ(c.r, c.b);

    screen.harness().frames(15);   // halfway, within a frame
    EXPECT_TRUE(near(screen.draw().at(200, 150), kBlack, 12));
    screen.harness().frames(40);
    EXPECT_PIXEL(screen.draw(), 200, 150, kBlue);
}

// An emitter draws dots around itself while it emits, and nothing after.
TEST(Render, ParticlesWhileEmitting) {
    Screen screen;
    ParticleEmitter* e = ParticleEmitter::createFireworks();
    e->setDuration(0.5f);
    e->setLife(0.5f);
    e->setLifeVar(0.2f);
    e->setSpeed(80);
    e->setPosition(200, 150);
    screen.harness().run(sceneWith(e));
    screen.harness().frames(10);

    auto lit = [](const Image& img, int cx, int cy, int r) {
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) n += !near(img.at(x, y), kBlack, 10);
        return n;
    };
    Image img = screen.draw();
    EXPECT_GT(lit(img, 200, 150, 100), 20);
    EXPECT_EQ(lit(img, 30, 30, 25), 0) << "dots far from the emitter";
    screen.harness().frames(40);
    EXPECT_EQ(lit(screen.draw(), 200, 150, 150), 0);
}

// A skeleton node draws the atlas regions of its setup pose, tinted by the
// node's colour.
TEST(Render, SkeletonSetupPose) {
    kvtest::TempDir dir;
    Image page;
    page.width = page.height = 64;
    page.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool region = x >= 4 && x < 44 && y >= 8 && y < 38;
            Color4B c = region ? kWhite : Color4B{255, 0, 255, 255};
            uint8_t* p = &page.rgba[(y * 64 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ASSERT_TRUE(eng::sdl::writePng(dir / "page.png", page));
    kvtest::writeFile(dir / "c.atlas",
                      "page.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                      "a\n  rotate: false\n  xy: 4, 8\n  size: 40, 30\n  orig: 40, 30\n  offset: 0, 0\n  index: -1\n");
    kvtest::writeFile(dir / "c.json",
                      R"({"skeleton": {"width": 40, "height": 30}, "bones": [{"name": "root"}],
                          "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
                          "skins": {"default": {"s": {"a": {"x": 0, "y": 0, "width": 40, "height": 30}}}},
                          "animations": {"Idle": {}}})");
    Screen screen;
    skel::SkeletonNode* k = skel::SkeletonNode::createWithFiles(dir / "c.json", dir / "c.atlas", 1);
    ASSERT_TRUE(k->getSkeletonData());
    k->setPosition(200, 150);
    k->setColor(Color3B(0, 255, 0));
    screen.harness().run(sceneWith(k));

    Image img = screen.draw();
    // The region, centred on the bone: design x 180..220, y 135..165.
    EXPECT_PIXEL(img, 200, screen.row(150), kGreen);
    EXPECT_PIXEL(img, 182, screen.row(137), kGreen);
    EXPECT_PIXEL(img, 218, screen.row(163), kGreen);
    EXPECT_PIXEL(img, 176, screen.row(150), kBlack);
    EXPECT_PIXEL(img, 200, screen.row(169), kBlack);
}

// A web view shows as a panel with its address in a bar along the top.
TEST(Render, WebViewPanel) {
    Screen screen;
    installFontMeasurer();
    ui::WebView* w = ui::WebView::create();
    w->setContentSize(Size(300, 200));
    w->setAnchorPoint({0, 0});
    w->setPosition(50, 50);
    screen.harness().run(sceneWith(w));

    Image img = screen.draw();
    Color4B panel = img.at(200, screen.row(100));
    EXPECT_GT(panel.r, 200);
    EXPECT_EQ(panel.r, panel.b);
    int text = 0;
    for (int y = screen.row(250); y < screen.row(214); ++y)
        for (int x = 50; x < 350; ++x) text += near(img.at(x, y), kWhite, 60);
    EXPECT_GT(text, 20) << "no address drawn in the bar";
    EXPECT_PIXEL(img, 40, screen.row(100), kBlack);
}

// Extra letter spacing widens the drawn text by the spacing between each
// pair of letters, as the label's layout says.
TEST(Render, LetterSpacingWidensTheText) {
    Screen screen;
    installFontMeasurer();
    Scene* scene = Scene::create();
    Label* plain = Label::createTtf("HIHI", kFallbackFontPath, 40);
    Label* spaced = Label::createTtf("HIHI", kFallbackFontPath, 40);
    spaced->setLetterSpacing(12);
    plain->setPosition(200, 220);
    spaced->setPosition(200, 80);
    scene->addChild(plain);
    scene->addChild(spaced);
    screen.harness().run(scene);
    EXPECT_NEAR(spaced->getContentSize().width - plain->getContentSize().width, 36, 0.5);

    Image img = screen.draw();
    auto inkWidth = [&](int y0, int y1) {
        int lo = img.width, hi = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width; ++x)
                if (!near(img.at(x, y), kBlack, 60)) lo = std::min(lo, x), hi = std::max(hi, x);
        return hi - lo;
    };
    int a = inkWidth(screen.row(250), screen.row(190)), b = inkWidth(screen.row(110), screen.row(50));
    EXPECT_GT(a, 40);
    EXPECT_NEAR(b - a, 36, 4);
}

// Each letter's outline surrounds it, with or without extra spacing: in
// every row, going out from either end of a run of fill, outline comes
// before the background does (or, in a gap inside a letter too narrow for
// it, fill again). An outline placed by the outlined font's own widths
// drifts right letter by letter and leaves the left edges bare.
TEST(Render, OutlineSurroundsEveryLetterOfSpacedText) {
    for (float spacing : {0.0f, 6.0f, 20.0f}) {
        SCOPED_TRACE(testing::Message() << "spacing " << spacing);
        Screen screen;
        installFontMeasurer();
        Scene* scene = Scene::create();
        Label* l = Label::createTtf("BIKA AMBON", kFallbackFontPath, 32);
        l->setLetterSpacing(spacing);
        l->setTextColor(kRed);
        l->setOutline(kGreen, 3);
        l->setPosition(200, 150);
        scene->addChild(l);
        screen.harness().run(scene);

        Image img = screen.draw();
        auto isFill = [&](int x, int y) { Color4B c = img.at(x, y); return c.r > 160 && c.g < 90; };
        auto isOutline = [&](int x, int y) { Color4B c = img.at(x, y); return c.g > 160 && c.r < 90; };
        auto isGround = [&](int x, int y) { Color4B c = img.at(x, y); return c.r + c.g < 60; };
        // Walking from x by step: outline (or fill) within the outline's
        // width and the blend at its edges, before any background.
        auto framed = [&](int x, int step, int y) {
            for (int i = 0; i < 3 + 2; ++i, x += step) {
                if (x < 0 || x >= img.width || isGround(x, y)) return false;
                if (isOutline(x, y) || isFill(x, y)) return true;
            }
            return false;
        };
        int runs = 0, bare = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                if (!isFill(x, y) || (x > 0 && isFill(x - 1, y))) continue;
                int end = x;
                while (end + 1 < img.width && isFill(end + 1, y)) ++end;
                ++runs;
                if (!framed(x - 1, -1, y) || !framed(end + 1, 1, y)) ++bare;
            }
        EXPECT_GT(runs, 200);
        EXPECT_EQ(bare, 0) << "of " << runs << " runs of fill";
    }
}

// A picture drawn at another size looks the same in the frame that scales
// it directly and in the later ones that reuse a scaled copy; a
// see-through colour over it blends and stays inside its clip.
TEST(Render, ScaledPicturesAndSeeThroughFillsFrameAfterFrame) {
    Screen screen;
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(picture(40, 20, quadrant));
    s->setScale(2.5f);   // 100 x 50 around its centre
    s->setPosition(100, 150);
    scene->addChild(s);
    ColorLayer* stencil = ColorLayer::create(kWhite, 200, 60);
    stencil->setPosition(150, 120);
    ClipNode* clip = ClipNode::create(stencil);
    clip->addChild(ColorLayer::create(Color4B{255, 255, 255, 128}, 400, 300));
    scene->addChild(clip);
    screen.harness().run(scene);

    std::vector<Image> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(screen.draw());
        screen.harness().frames(1);
    }
    for (const Image& img : frames) {
        EXPECT_PIXEL(img, 60, screen.row(165), kRed);
        EXPECT_PIXEL(img, 140, screen.row(135), kYellow);
        EXPECT_PIXEL(img, 200, screen.row(150), (Color4B{128, 128, 128, 255}));   // white at half over black
        EXPECT_PIXEL(img, 200, screen.row(100), kBlack);                           // outside the clip
        EXPECT_PIXEL(img, 120, screen.row(140), kYellow);                          // left of the clip
    }
    EXPECT_EQ(frames[0].rgba, frames[1].rgba);
    EXPECT_EQ(frames[1].rgba, frames[2].rgba);
}

// A see-through colour over every kind of pixel comes out exactly as the
// software renderer's own blending fill gives it.
TEST(Render, SeeThroughFillMatchesTheSoftwareRenderersOwn) {
    auto colourAt = [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * 5 + y * 91),
                       static_cast<uint8_t>(x * 113 + y * 7), 255};
    };
    for (uint8_t alpha : {1, 77, 128, 155, 254}) {
        SCOPED_TRACE(int(alpha));
        const Color4B fill{200, 30, 250, alpha};
        Screen screen;
        Scene* scene = Scene::create();
        Sprite* s = Sprite::createWithTexture(picture(37, 23, colourAt));
        s->setAnchorPoint({0, 0});
        scene->addChild(s);
        scene->addChild(ColorLayer::create(fill, 400, 300));
        screen.harness().run(scene);
        const Image got = screen.draw();

        SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(want, nullptr);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const Color4B c = colourAt(x, y);
                static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x] = SDL_MapRGBA(want->format, c.r, c.g, c.b, c.a);
            }
        SDL_Renderer* sw = SDL_CreateSoftwareRenderer(want);
        SDL_SetRenderDrawBlendMode(sw, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sw, fill.r, fill.g, fill.b, fill.a);
        SDL_RenderFillRect(sw, nullptr);
        SDL_RenderPresent(sw);
        int wrong = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                uint8_t r, g, b;
                SDL_GetRGB(static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x], want->format, &r, &g, &b);
                const Color4B c = got.at(x, screen.row(23) + y);
                wrong += c.r != r || c.g != g || c.b != b;
            }
        EXPECT_EQ(wrong, 0);
        SDL_DestroyRenderer(sw);
        SDL_FreeSurface(want);
    }
}

// A window keeps the asked shape, shrinks to the room it has (the display's
// usable area less its borders) and never grows past the asked size.
TEST(Render, WindowSizeFitsTheRoom) {
    struct Case {
        Size asked, room, want;
    } cases[] = {
        {{1366, 768}, {1366, 768}, {1366, 768}},    // a bare display of the same size
        {{1366, 768}, {1366, 738}, {1313, 738}},    // less a 30-pixel title bar
        {{1366, 768}, {1364, 739}, {1314, 739}},    // borders on every side
        {{1366, 768}, {683, 384}, {683, 384}},      // exactly half
        {{1366, 768}, {1920, 1050}, {1366, 768}},   // more room: not enlarged
        {{1024, 768}, {1366, 738}, {984, 738}},     // another shape asked for keeps it
        {{1366, 768}, {10, 10}, {10, 6}},
        {{1366, 768}, {1024, 768}, {1024, 576}},
        {{1366, 768}, {0, 0}, {1366, 768}},         // room unknown
    };
    for (const Case& c : cases) {
        Size got = sdl::fitWindowSize(c.asked, c.room);
        EXPECT_EQ(got, c.want) << c.asked.width << "x" << c.asked.height << " in " << c.room.width << "x" << c.room.height
                               << " gave " << got.width << "x" << got.height;
    }
}

// Turned, mirrored and tinted pictures, partly off the frame, drawn frame
// after frame (the direct way, then from the kept turned copies) give the
// pixels of SDL's own turning copy every time.
TEST(Render, TurnedPicturesMatchTheReferenceFrameAfterFrame) {
    Screen screen;
    auto reference = eng::sdl::SdlRenderer::createOffscreenReference({400, 300});
    ASSERT_NE(reference, nullptr);
    Scene* scene = Scene::create();
    const struct {
        float x, y, degrees, scale;
        bool flip;
        Color4B tint;
    } cases[] = {{100, 150, 90, 1, false, kWhite},  {250, 150, -33.3f, 1.7f, false, kWhite}, {5, 290, 12, 1, true, kYellow},
                 {330, 60, 180, 0.8f, true, kWhite}, {390, 10, 271, 1.3f, false, Color4B{128, 200, 255, 255}}};
    for (const auto& c : cases) {
        Sprite* s = Sprite::createWithTexture(picture(40, 20, quadrant));
        s->setPosition(c.x, c.y);
        s->setRotation(c.degrees);
        s->setScale(c.scale);
        s->setFlippedY(c.flip);
        s->setColor(Color3B{c.tint.r, c.tint.g, c.tint.b});
        s->setOpacity(c.tint == kWhite ? 255 : 180);
        scene->addChild(s);
    }
    screen.harness().run(scene);
    for (int i = 0; i < 8; ++i) {   // the copies are made one a frame
        const eng::DrawList list = eng::Painter::paint(eng::Director::instance());
        screen.renderer().draw(list);
        reference->draw(list);
        Image got, want;
        ASSERT_TRUE(screen.renderer().readPixels(got) && reference->readPixels(want));
        EXPECT_EQ(got.rgba, want.rgba) << "frame " << i;
        screen.harness().frames(1);
    }
}
