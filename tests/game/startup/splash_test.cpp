// The splash's picture on a wide screen (the window 1365.33 wide, the
// layout box 170.67 in): the logo and the name texts slide out from behind
// the seam, each shown only through its own half of the screen, the other
// pieces come to rest around it, and the bar waits flat in the layout box.
#include <gtest/gtest.h>

#include <string>

#include "core/GlobalVar.h"
#include "core/SceneSplash.h"
#include "eng/clip_node.h"
#include "eng/config.h"
#include "eng/label.h"
#include "eng/progress_bar.h"
#include "eng/sprite.h"
#include "startup_world.h"

namespace {

using kvtest::Harness;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// How many of a box's four corners the clip lets through.
int cornersShown(const eng::ClipNode* clip, const eng::Rect& b) {
    int n = 0;
    for (eng::Vec2 p : {eng::Vec2(b.minX(), b.minY()), eng::Vec2(b.maxX(), b.minY()), eng::Vec2(b.minX(), b.maxY()),
                        eng::Vec2(b.maxX(), b.maxY())})
        n += clip->showsWorldPoint(p);
    return n;
}

TEST(SplashPicture, PiecesSlideOutFromBehindTheSeamAndRest) {
    eng::Config::reset();
    kvtest::StartupWorld w;
    w.useBuiltContent();
    ASSERT_TRUE(w.start({1920, 1080}));
    Harness& h = w.h();
    const float half = GlobalVar::winSize.x / 2;
    const eng::Vec2 box = GlobalVar::relativeSize;
    ASSERT_NEAR(half, 682.667f, 0.001f);

    // The splash's own picture by file (the seam is the stripe that is not turned).
    auto piece = [&](const std::string& file) {
        return dynamic_cast<eng::Sprite*>(h.find([&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && endsWith(s->getFile(), "splash/hd_gfx/" + file) && s->getRotation() == 0.0f;
        }));
    };
    enum Half { NONE, LEFT, RIGHT };
    struct Piece {
        const char* file;
        Half clip;
        eng::Vec2 from, to;   // centre at creation and at rest
    };
    const Piece pieces[] = {
        {"LogoKovra.png", LEFT, {half - 25, 384}, {half - 325, 384}},
        {"TextKovra.png", RIGHT, {half - 645, 384}, {half + 5, 384}},
        {"TextLabs.png", RIGHT, {half - 345, 384}, {half + 305, 384}},
        {"GarisKovra.png", NONE, {half - 165, 684}, {half - 165, 384}},
        {"TextWeb.png", NONE, {half + 160, 124}, {half + 160, 324}},
        {"TextSlogan.png", NONE, {half + 165, 94}, {half + 165, 294}},
        {"LoadingBarPanel.png", NONE, box + eng::Vec2(512, 180), box + eng::Vec2(512, 180)},
    };
    const eng::Rect halves[] = {{}, {0, 0, half - 165, 768}, {half - 165, 0, half + 165, 768}};

    auto check = [&](bool atRest) {
        for (const Piece& p : pieces) {
            SCOPED_TRACE(std::string(p.file) + (atRest ? " at rest" : " at creation"));
            eng::Sprite* s = piece(p.file);
            ASSERT_NE(s, nullptr);
            ASSERT_GT(s->getContentSize().width, 0) << "the picture comes from the app's assets";
            const eng::Rect b = Harness::worldBox(s);
            const eng::Vec2 want = atRest ? p.to : p.from;
            EXPECT_NEAR(b.midX(), want.x, 0.01);
            EXPECT_NEAR(b.midY(), want.y, 0.01);
            auto* clip = dynamic_cast<eng::ClipNode*>(s->getParent());
            if (p.clip == NONE) {
                EXPECT_EQ(clip, nullptr);
                continue;
            }
            ASSERT_NE(clip, nullptr);
            const eng::Rect r = clip->getClipRect();
            EXPECT_NEAR(r.minX(), halves[p.clip].minX(), 0.01);
            EXPECT_NEAR(r.maxX(), halves[p.clip].maxX(), 0.01);
            EXPECT_NEAR(r.maxY(), 768, 0.01);
            EXPECT_EQ(cornersShown(clip, b), atRest ? 4 : 0);
        }
    };
    check(false);
    h.seconds(3.2);   // every piece has arrived; the status text is not due before 4.65 s
    check(true);
    EXPECT_EQ(piece("TextWeb.png")->getOpacity(), 255);
    EXPECT_EQ(piece("TextSlogan.png")->getOpacity(), 255);
    EXPECT_EQ(piece("GarisKovra.png")->getOpacity(), 255);

    // The bar and the status text wait in the layout box, the bar flat and empty.
    const eng::Vec2 barPlace = box + eng::Vec2(512, 180);
    auto* bar = h.findByClass<eng::ProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPosition(), barPlace);
    EXPECT_EQ(bar->getScaleY(), 0.0f);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    EXPECT_EQ(piece("LoadingBarPanel.png")->getScaleY(), 0.0f);
    eng::Label* label = kvtest::splashLabel(h);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), barPlace);
    EXPECT_EQ(label->getText(), "");
}

} // namespace
