// The draw list a frame makes, without pixels (the null backend).
#include <gtest/gtest.h>

#include "eng/clip_node.h"
#include "eng/color_layer.h"
#include "eng/fonts.h"
#include "eng/label.h"
#include "eng/scene.h"
#include "eng/painter.h"
#include "eng/sdl/renderer.h"
#include "harness.h"

using namespace eng;
using Kind = DrawCommand::Kind;

// What cannot show asks for nothing: hidden subtrees, transparent fills,
// children of an empty clip; what can show is drawn once per frame.
TEST(Painter, LeavesOutWhatCannotShow) {
    kvtest::Harness h({400, 300}, {400, 300}, ResolutionPolicy::ExactFit);
    Scene* s = Scene::create();
    ColorLayer* shown = ColorLayer::create(Color4B(255, 0, 0, 255), 10, 10);
    s->addChild(shown);
    ColorLayer* hiddenParent = ColorLayer::create(Color4B(0, 255, 0, 255), 10, 10);
    hiddenParent->setVisible(false);
    ColorLayer* underHidden = ColorLayer::create(Color4B(0, 255, 0, 255), 10, 10);
    hiddenParent->addChild(underHidden);
    s->addChild(hiddenParent);
    ColorLayer* clear = ColorLayer::create(Color4B(0, 0, 255, 0), 10, 10);
    s->addChild(clear);
    ColorLayer* stencil = ColorLayer::create(Color4B(0, 0, 0, 255), 0, 0);
    ClipNode* clip = ClipNode::create(stencil);
    ColorLayer* clipped = ColorLayer::create(Color4B(255, 255, 0, 255), 10, 10);
    clip->addChild(clipped);
    s->addChild(clip);
    ColorLayer* offScreen = ColorLayer::create(Color4B(255, 255, 0, 255), 10, 10);
    ClipNode* outside = ClipNode::create(offScreen);
    outside->setPosition(1000, 1000);
    outside->addChild(ColorLayer::create(Color4B(255, 255, 0, 255), 10, 10));
    s->addChild(outside);
    h.run(s);

    sdl::NullRenderer r({400, 300});
    r.drawFrame(Director::instance());
    const DrawList& list = r.lastList();
    EXPECT_EQ(list.frame, Size(400, 300));
    EXPECT_EQ(list.of(shown).size(), 1u);
    EXPECT_TRUE(list.of(hiddenParent).empty());
    EXPECT_TRUE(list.of(underHidden).empty());
    EXPECT_TRUE(list.of(clear).empty());
    EXPECT_TRUE(list.of(clipped).empty());
    EXPECT_TRUE(list.of(outside).empty());
    EXPECT_EQ(list.count(Kind::Triangles), 1u);
    EXPECT_EQ(r.framesDrawn(), 1);
}

// A label asks for one run of text per laid-out line, at the size it
// shows on this screen, placed by the view's scale.
TEST(Painter, LabelLinesAtTheScreensScale) {
    kvtest::Harness h({2732, 1536}, {1366, 768}, ResolutionPolicy::FixedHeight);   // two pixels a unit
    installFontMeasurer();
    Scene* s = Scene::create();
    Label* l = Label::createTtf("one two three four", kFallbackFontPath, 30, Size(120, 200), TextHAlign::Center,
                                TextVAlign::Top);
    l->setOverflow(TextOverflow::Clamp);
    l->setPosition(683, 384);
    s->addChild(l);
    h.run(s);

    DrawList list = Painter::paint(Director::instance());
    std::vector<const DrawCommand*> runs;
    for (const auto* c : list.of(l))
        if (c->kind == Kind::Text) runs.push_back(c);
    ASSERT_EQ(runs.size(), l->getLines().size());
    ASSERT_GT(runs.size(), 1u);
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i]->text.text, l->getLines()[i].text);
        EXPECT_FLOAT_EQ(runs[i]->text.pixelsPerUnit, 2);
        EXPECT_EQ(runs[i]->text.fontFile, kFallbackFontPath);
    }
    // A clamped label clips to its box: 120 x 200 units around (683, 384).
    const DrawCommand* clip = nullptr;
    for (const auto* c : list.of(l))
        if (c->kind == Kind::PushClip) clip = c;
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->clip.minX(), (683 - 60) * 2);
    EXPECT_FLOAT_EQ(clip->clip.minY(), (768 - 384 - 100) * 2);
    EXPECT_FLOAT_EQ(clip->clip.size.width, 240);
    EXPECT_FLOAT_EQ(clip->clip.size.height, 400);
}
