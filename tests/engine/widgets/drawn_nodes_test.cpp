#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "eng/clip_node.h"
#include "eng/color_layer.h"
#include "eng/gradient_layer.h"
#include "eng/layer.h"
#include "eng/nine_slice.h"
#include "eng/particles.h"
#include "eng/progress_bar.h"
#include "eng/scene.h"
#include "blank_frame.h"
#include "harness.h"

using namespace eng;

namespace {

Layer* running(kvtest::Harness& h) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer, 0, 1);
    h.run(scene);
    return layer;
}
} // namespace

TEST(ProgressBar, PercentageFillsAlongTheChangeRateFromTheMidpoint) {
    kvtest::Harness h;
    ProgressBar* bar = ProgressBar::create(Sprite::createWithSpriteFrame(kvtest::blankFrame(200, 20)));
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_EQ(bar->getPercentage(), 0);

    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect filled;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, 0, {0, 0, 0, 20}},
        {{0, 0}, {1, 0}, 12.5f, {0, 0, 25, 20}},       // one eighth
        {{0, 0}, {1, 0}, 100, {0, 0, 200, 20}},
        {{0, 0}, {1, 0}, 150, {0, 0, 200, 20}},        // never beyond 100
        {{0, 0}, {1, 0}, -5, {0, 0, 0, 20}},
        {{1, 0}, {1, 0}, 25, {150, 0, 50, 20}},        // from the right edge
        {{0.5f, 0.5f}, {1, 1}, 50, {50, 5, 100, 10}},  // from the centre on both axes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->setMidpoint(c.midpoint);
        bar->setChangeRate(c.rate);
        bar->setPercentage(c.percent);
        EXPECT_EQ(bar->getPercentage(), std::clamp(c.percent, 0.0f, 100.0f));
        EXPECT_EQ(bar->getFilledRect(), c.filled);
    }

    bar->setPercentage(37.5f);
    bar->setPercentage(std::nanf(""));
    EXPECT_EQ(bar->getPercentage(), 37.5f);
    EXPECT_EQ(h.logLines().size(), 1u);
}

TEST(ParticleEmitter, EmitsForItsEmissionTimeFromEntryAndStaysInTheTree) {
    kvtest::Harness h;
    Layer* layer = running(h);
    ParticleEmitter* e = ParticleEmitter::createFireworks();
    EXPECT_EQ(e->getTotalParticles(), 1500);
    EXPECT_FLOAT_EQ(e->getEmissionRate(), 1500 / 3.5f);
    EXPECT_EQ(e->getEndSize(), ParticleEmitter::kEndSizeSameAsStart);
    EXPECT_FALSE(e->isAdditiveBlending());
    e->setTotalParticles(250);
    e->setDuration(0.25f);

    RefPtr<ParticleEmitter> keep(e);
    h.frames(3);   // not in a scene yet: its time does not run
    layer->addChild(e);
    h.frames(14);
    EXPECT_TRUE(e->isActive());
    h.frames(1);   // 15 frames = 0.25 s after it entered
    EXPECT_FALSE(e->isActive());
    h.seconds(2);
    EXPECT_EQ(e->getParent(), layer);
}

TEST(NineSliceSprite, KeepsItsStretchedSizeThroughANewFrame) {
    kvtest::Harness h;
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrame(kvtest::blankFrame(300, 200));
    EXPECT_EQ(panel->getContentSize(), Size(300, 200));
    panel->setPreferredSize(Size(762, 540));
    EXPECT_EQ(panel->getContentSize(), Size(762, 540));
    EXPECT_EQ(panel->getCapInsets(), Rect(100, 200.0f / 3, 100, 200.0f / 3));

    panel->initWithSpriteFrame(kvtest::blankFrame(120, 90));
    EXPECT_EQ(panel->getContentSize(), Size(762, 540));
    EXPECT_EQ(panel->getSpriteFrame()->originalSize, Size(120, 90));
    // The frame cache hands out the same frame for a name each time.
    panel->initWithSpriteFrame(panel->getSpriteFrame());
    EXPECT_EQ(panel->getContentSize(), Size(762, 540));
}

TEST(GradientLayer, DirectionPutsTheStartColourFirstAndNodeOpacityFadesBoth) {
    kvtest::Harness h;
    GradientLayer* g = GradientLayer::create({0, 0, 0, 255}, {102, 51, 51, 255}, {1, 0});
    g->setContentSize(Size(130, 600));
    EXPECT_EQ(g->colorAt({0, 300}), Color4B(0, 0, 0, 255));
    EXPECT_EQ(g->colorAt({130, 0}), Color4B(102, 51, 51, 255));
    g->setOpacity(0);
    EXPECT_EQ(g->colorAt({0, 300}).a, 0);

    GradientLayer* tail = GradientLayer::create({102, 51, 51, 155}, {102, 51, 51, 0}, {1, 0});
    tail->setContentSize(Size(40, 100));
    EXPECT_EQ(tail->colorAt({0, 0}).a, 155);
    EXPECT_EQ(tail->colorAt({20, 0}).a, 78);
}

TEST(ClipNode, ClipsToItsStencilsRectangleWithoutParentingIt) {
    kvtest::Harness h;
    Layer* layer = running(h);
    ColorLayer* left = ColorLayer::create({0, 21, 43, 0}, 300, 768);
    layer->addChild(left);
    ClipNode* clip = ClipNode::create(left);
    layer->addChild(clip);
    clip->addChild(Sprite::createWithSpriteFrame(kvtest::blankFrame(10, 10)));

    EXPECT_EQ(left->getParent(), layer);
    EXPECT_EQ(clip->getClipRect(), Rect(0, 0, 300, 768));
    EXPECT_TRUE(clip->showsWorldPoint({150, 400}));
    EXPECT_FALSE(clip->showsWorldPoint({500, 400}));
}
