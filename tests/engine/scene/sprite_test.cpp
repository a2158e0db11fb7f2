/*
 * Checks how a sprite takes its content size from its frame and how a colour layer gets its size
 * and colour. Frames come from one small helper, so the expected sizes are simply the numbers
 * passed to it. Each test creates its own Harness before any node, and only the missing-frame test
 * asks it for anything, namely the number of log records.
 */
#include <gtest/gtest.h>

#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/sprite.h"
#include "blank_frame.h"
#include "harness.h"

using namespace eng;

namespace {
// Takes the name first, while blankFrame takes it last.
SpriteFramePtr frame(const std::string& name, float w, float h) { return kvtest::blankFrame(w, h, name); }
} // namespace

TEST(Sprite, ContentSizeIsTheFramesOriginalSizeAndTheAnchorIsCentred) {
    kvtest::Harness h;
    Sprite* s = Sprite::createWithSpriteFrame(frame("a.png", 40, 30));
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getSpriteFrame()->name, "a.png");
    EXPECT_EQ(Sprite::create()->getContentSize(), Size(0, 0));
}

TEST(Sprite, ReinitialisingChangesOnlyTheFrameAndContentSize) {
    kvtest::Harness h;
    Sprite* s = Sprite::createWithSpriteFrame(frame("a.png", 40, 30));
    s->setPosition(10, 20);
    s->setScale(0.45f);
    s->setRotation(90);
    s->setOpacity(100);
    s->setColor(Color3B::gray());
    s->setTag(4);
    s->addChild(Node::create());
    // A forever action never ends by itself, so the count of 1 checked below can drop only if the
    // second init stops it.
    s->runAction(act::forever(act::delay(1)));

    // The new frame differs in both width and height, 40x30 against 80x10, so a size left over
    // from the first init would show.
    s->initWithSpriteFrame(frame("b.png", 80, 10));

    EXPECT_EQ(s->getSpriteFrame()->name, "b.png");
    EXPECT_EQ(s->getContentSize(), Size(80, 10));
    EXPECT_EQ(s->getPosition(), Vec2(10, 20));
    EXPECT_FLOAT_EQ(s->getScale(), 0.45f);
    EXPECT_FLOAT_EQ(s->getRotation(), 90);
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_EQ(s->getColor(), Color3B::gray());
    EXPECT_EQ(s->getTag(), 4);
    EXPECT_EQ(s->getChildrenCount(), 1u);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
}

TEST(Sprite, AMissingFrameOrFileGivesAUsableEmptySprite) {
    kvtest::Harness h;
    Sprite* byName = Sprite::createWithSpriteFrameName("NoSuchFrame.png");
    Sprite* byFile = Sprite::create("/no/such/file.png");
    for (Sprite* s : {byName, byFile}) {
        // Stops the test before the lines below dereference a null sprite.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(0, 0));
        ASSERT_NE(s->getSpriteFrame(), nullptr);
        EXPECT_NE(s->getTexture(), nullptr);
    }
    EXPECT_GE(h.count("log"), 2u);   // the caches report each miss
}

TEST(ColorLayer, FillsTheWindowWithItsColourAndOpacity) {
    kvtest::Harness h;
    // The fourth component, 0, comes back as the opacity and the other three as the colour.
    ColorLayer* full = ColorLayer::create(Color4B(0, 21, 43, 0));
    EXPECT_EQ(full->getContentSize(), Size(1024, 768));
    EXPECT_EQ(full->getColor(), Color3B(0, 21, 43));
    EXPECT_EQ(full->getOpacity(), 0);
    ColorLayer* part = ColorLayer::create(Color4B(255, 255, 255, 255), 131, 127);
    EXPECT_EQ(part->getContentSize(), Size(131, 127));
    EXPECT_EQ(part->getFillColor(), Color4B(255, 255, 255, 255));
}
