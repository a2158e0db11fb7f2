/*
 * Exercises the static helpers of GlobalVar on small node trees built by hand, comparing
 * positions, texts and running state with values worked out in the tests. Most cases need no
 * scene; only the clean-up test runs one, because actions and timers have to advance there. The
 * helpers share process-wide state: the engine's random generator, the C library's generator and
 * the stored language setting. Tests that depend on a random sequence therefore seed it themselves
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "eng/actions.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/menu_item.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "game/core_fixture.h"
#include "harness.h"

namespace {

using eng::Vec2;

// Compares each axis separately with a tolerance of 1e-4, since anchor and scale arithmetic in
// floats need not land on the exact value.
void expectNear(Vec2 got, Vec2 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

// --- labels ---------------------------------------------------------------

TEST(GlobalVarLabels, ValuesArePaddedToTheirWidth) {
    struct Case {
        int width, value;
        const char* text;
    };
    // The padding follows from comparing the value with powers of ten, not from counting
    // characters. With width 2, -5 is less than 10, so a zero goes in front of the whole number
    // and gives 0-5. A value wider than its field is shown in full: 12345 at width 1 loses no
    // digit.
    const Case cases[] = {
        {1, 7, "7"},       {1, 12345, "12345"}, {1, -3, "-3"},
        {2, 9, "09"},      {2, 10, "10"},       {2, -5, "0-5"},   // signed comparison
        {3, 7, "007"},     {3, 42, "042"},      {3, 100, "100"},  {3, 1234, "1234"},
        {4, 0, "0000"},    {4, 99, "0099"},     {4, 999, "0999"}, {4, 1000, "1000"},
        {5, 7, "old"},     {0, 7, "old"},       {-1, 7, "old"},   // other widths: unchanged
    };
    for (const Case& c : cases) {
        // Each case starts from the text "old", so a width that is not handled shows up as text
        // left alone rather than as an empty label.
        eng::RefPtr<eng::Label> label(eng::Label::createTtf("old", "fonts/a.ttf", 20));
        GlobalVar::setLabelWithValue(label.get(), c.value, c.width);
        EXPECT_EQ(label->getText(), c.text) << "width " << c.width << " value " << c.value;
    }
    GlobalVar::setLabelWithValue(nullptr, 1, 1);   // logged, nothing else
}

TEST(GlobalVarLabels, TimerShowsMinutesAndSeconds) {
    // Minutes are not wrapped into hours nor cut to two digits: 659 is 10 * 60 + 59 and gives
    // 10:59, and 6000 / 60 gives 100:00.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"}, {9, "00:09"}, {59, "00:59"}, {60, "01:00"},
        {125, "02:05"}, {600, "10:00"}, {659, "10:59"}, {6000, "100:00"},
    };
    eng::RefPtr<eng::Label> label(eng::Label::createTtf("", "fonts/a.ttf", 20));
    for (auto [seconds, text] : cases) {
        GlobalVar::setLabelTimer(label.get(), seconds);
        EXPECT_EQ(label->getText(), text) << seconds;
    }
}

// --- placement --------------------------------------------------------------

TEST(GlobalVarPlacement, SetAnchorKeepsTheNodeWhereItIs) {
    eng::RefPtr<eng::Node> n(eng::Node::create());
    n->setContentSize({100, 50});
    n->setScale(2.0f, 0.5f);
    n->setAnchorPoint({0, 0});
    n->setPosition(10, 20);
    const eng::Rect before = n->getBoundingBox();

    // The position has to move by the anchor change times the scaled size. The node covers 200 x
    // 25 after scaling, so the new anchor adds 0.5 * 200 = 100 to x and 1.0 * 25 = 25 to y, from
    // (10, 20) to (110, 45).
    GlobalVar::setAnchor(n.get(), {0.5f, 1.0f});
    expectNear(n->getPosition(), {110, 45});
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 1.0f));
    const eng::Rect after = n->getBoundingBox();
    expectNear(after.origin, before.origin, "origin");
    EXPECT_NEAR(after.size.width, before.size.width, 1e-4);
    EXPECT_NEAR(after.size.height, before.size.height, 1e-4);
}

TEST(GlobalVarPlacement, AddChildFromParentUsesTheParentsCentre) {
    struct Case {
        const char* form;
        Vec2 want;
        int z;
    };
    // Parent 200 x 100 standing at (300, 400); the child starts at (10, 20).
    const Case cases[] = {
        {"centre", {110, 70}, 0},
        {"parent space", {-190, -330}, 0},   // (10, 20) - (300, 400) + (100, 50)
        {"z", {110, 70}, 7},
        {"offset", {113, 66}, 0},            // + (3, -4)
    };
    // In the centre form the child's own position counts as an offset from the parent's middle:
    // (10, 20) + (100, 50) = (110, 70). The other forms start from the same numbers, so a mix-up
    // between them changes the result.
    for (const Case& c : cases) {
        eng::RefPtr<eng::Node> parent(eng::Node::create());
        parent->setContentSize({200, 100});
        parent->setPosition(300, 400);
        eng::Node* child = eng::Node::create();
        child->setPosition(10, 20);
        const std::string form = c.form;
        // The type of the third argument picks the overload: a bool chooses between centre and
        // parent space, an int is the z order, and two floats are an extra offset. Passing 7.0f or
        // true in place of 7 would call something else.
        if (form == "centre") GlobalVar::addChildFromParent(child, parent.get(), true);
        else if (form == "parent space") GlobalVar::addChildFromParent(child, parent.get(), false);
        else if (form == "z") GlobalVar::addChildFromParent(child, parent.get(), 7);
        else GlobalVar::addChildFromParent(child, parent.get(), 3.0f, -4.0f);
        EXPECT_EQ(child->getParent(), parent.get()) << c.form;
        expectNear(child->getPosition(), c.want, c.form);
        EXPECT_EQ(child->getLocalZOrder(), c.z) << c.form;
    }
}

// A three-image button of 120 x 80 at (500, 300); the pressed image is
// shrunk as the asset factory's is.
struct Button {
    Button() {
        // All three images have the same size, so their centre is (60, 40) in their own space,
        // whatever the scale of the pressed one.
        auto image = [] {
            eng::Node* n = eng::Node::create();
            n->setContentSize({120, 80});
            return n;
        };
        normal = image();
        selected = image();
        selected->setScale(0.9f);
        disabled = image();
        item = eng::ImageMenuItem::create(normal, selected, disabled);
        item->setPosition(500, 300);
    }
    // The order matches the argument order of addChildNodeToButton, which lets a test pair
    // nodes[i] with image i.
    std::vector<eng::Node*> images() const { return {normal, selected, disabled}; }

    eng::Node* normal = nullptr;
    eng::Node* selected = nullptr;
    eng::Node* disabled = nullptr;
    // Only the item is held by a reference; the three image pointers are plain and must not be
    // used after the Button has gone.
    eng::RefPtr<eng::ImageMenuItem> item;
};

TEST(ButtonDecoration, EachImageGetsItsNodeAtTheCentreOrWhereItStood) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep" : "centre");
        Button b;
        eng::Node* nodes[3];
        for (eng::Node*& n : nodes) {
            n = eng::Node::create();
            n->setPosition(200, 310);   // in the item's parent
        }
        // The nodes still have no parent here. With keep set, their position is read as a point in
        // the space the item stands in and converted into the image's space.
        GlobalVar::addChildNodeToButton(nodes[0], nodes[1], nodes[2], b.item.get(), keep, 5, -3);
        // Keeping gives (60 - 500 + 200, 40 - 300 + 310) = (-240, 50), without the offsets 5 and
        // -3. Centring gives (60 + 5, 40 - 3) = (65, 37) and ignores where the node stood.
        const Vec2 want = keep ? Vec2(60 - 500 + 200, 40 - 300 + 310) : Vec2(65, 37);
        for (int i = 0; i < 3; ++i) {
            eng::Node* img = b.images()[i];
            EXPECT_EQ(nodes[i]->getParent(), img) << i;
            expectNear(nodes[i]->getPosition(), want);
            // Both cascades must be on, or a tint or fade applied to the button image would not
            // reach the node placed on it.
            EXPECT_TRUE(img->isCascadeColorEnabled()) << i;
            EXPECT_TRUE(img->isCascadeOpacityEnabled()) << i;
        }
    }
}

TEST(ButtonDecoration, ALabelIsCopiedOntoThePressedAndDisabledImages) {
    Button b;
    eng::Label* label = eng::Label::createTtf("x2", "fonts/RifficFree-Bold.ttf", 30, {90, 40},
                                              eng::TextHAlign::Center, eng::TextVAlign::Bottom);
    label->setOverflow(eng::TextOverflow::Shrink);
    label->setColor({51, 22, 22});
    label->setTextColor({1, 2, 3, 200});
    label->setTag(77);
    // This overload takes one node: the node itself goes on the normal image, and the other two
    // images each need a copy, because a node can have only one parent.
    GlobalVar::addChildNodeToButton(label, b.item.get(), false, 0, 0);

    ASSERT_EQ(b.normal->getChildrenCount(), 1u);
    EXPECT_EQ(b.normal->getChildren()[0], label);
    for (eng::Node* img : {b.selected, b.disabled}) {
        ASSERT_EQ(img->getChildrenCount(), 1u);
        auto* copy = dynamic_cast<eng::Label*>(img->getChildren()[0]);
        ASSERT_NE(copy, nullptr);
        // The copy must be a separate object; the getters that follow then show that each setting
        // was carried over and not left at its default.
        EXPECT_NE(copy, label);
        EXPECT_EQ(copy->getText(), "x2");
        EXPECT_EQ(copy->getFontConfig(), label->getFontConfig());
        EXPECT_EQ(copy->getBox(), label->getBox());
        EXPECT_EQ(copy->getHAlign(), eng::TextHAlign::Center);
        EXPECT_EQ(copy->getVAlign(), eng::TextVAlign::Bottom);
        EXPECT_EQ(copy->getOverflow(), eng::TextOverflow::Shrink);
        EXPECT_EQ(copy->getColor(), label->getColor());
        // The text colour is kept apart from the node colour, so both are given different values
        // and compared on their own.
        EXPECT_EQ(copy->getTextColor(), label->getTextColor());
        EXPECT_EQ(copy->getTag(), 77);
        // Neither keep nor an offset was asked for, so the copies sit at the plain centre of a 120
        // x 80 image.
        expectNear(copy->getPosition(), {60, 40});
    }
}

TEST(ButtonDecoration, ASpriteIsCopiedWithItsLook) {
    Button b;
    eng::Sprite* badge = eng::Sprite::create();
    badge->setScale(0.5f, 0.75f);
    badge->setRotation(15);
    badge->setColor({10, 20, 30});
    badge->setLocalZOrder(4);
    badge->setName("badge");
    badge->setPosition(510, 320);
    GlobalVar::addChildNodeToButton(badge, b.item.get(), true, 99, 99);   // keep: the offsets are not used

    EXPECT_EQ(b.normal->getChildren().at(0), badge);
    // The loop takes in the normal image too, so it also proves that the original badge keeps its
    // own scale, rotation, colour, z order and name while it is being copied.
    for (eng::Node* img : b.images()) {
        ASSERT_EQ(img->getChildrenCount(), 1u);
        auto* s = dynamic_cast<eng::Sprite*>(img->getChildren()[0]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getSpriteFrame(), badge->getSpriteFrame());
        EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(s->getScaleY(), 0.75f);
        EXPECT_FLOAT_EQ(s->getRotation(), 15);
        EXPECT_EQ(s->getColor(), eng::Color3B(10, 20, 30));
        EXPECT_EQ(s->getLocalZOrder(), 4);
        EXPECT_EQ(s->getName(), "badge");
        expectNear(s->getPosition(), {70, 60});   // (60, 40) - (500, 300) + (510, 320)
    }
}

TEST(GlobalVarPlacement, BoundingBoxClones) {
    eng::RefPtr<eng::Node> n(eng::Node::create());
    n->setContentSize({40, 20});
    n->setPosition(100, 50);   // anchor (0, 0)
    // The scale changes the size only, 40 * 1.5 = 60 and 20 * 1.5 = 30; the corner stays at (100,
    // 50) and the box does not grow about its middle.
    EXPECT_EQ(GlobalVar::cloneBoundingBoxWithScale(n.get(), 1.5f), eng::Rect(100, 50, 60, 30));
    // Separate factors give 80 x 10, and the last two arguments shift the corner to (100 - 10, 50
    // + 5) = (90, 55).
    EXPECT_EQ(GlobalVar::cloneBoundingBoxWithScale(n.get(), 2, 0.5f, -10, 5), eng::Rect(90, 55, 80, 10));
}

// --- clean-up -----------------------------------------------------------------

TEST(GlobalVarCleanup, LayerCleanupStopsTheLayerAndItsChildrenButNotGrandchildren) {
    kvtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, 1);
    eng::Node* child = eng::Node::create();
    eng::Node* grandchild = eng::Node::create();
    layer->addChild(child);
    child->addChild(grandchild);
    int ticks[3] = {0, 0, 0};
    eng::Node* nodes[3] = {layer, child, grandchild};
    for (int i = 0; i < 3; ++i) {
        nodes[i]->runAction(eng::act::forever(eng::act::rotateBy(1.0f, 60.0f)));
        // The index is captured by value because the loop variable is gone when the timer fires;
        // the counters are captured by reference and outlive the timers' use in this test.
        nodes[i]->schedule([&ticks, i](float) { ++ticks[i]; }, 0.1f, "tick");
        nodes[i]->scheduleUpdate();
    }
    h.run(scene);
    h.seconds(0.2);

    GlobalVar::layerCleanup(layer);
    // The snapshots are taken after the clean-up, so any later difference can only come from
    // something that is still running.
    const float turned[3] = {layer->getRotation(), child->getRotation(), grandchild->getRotation()};
    const int before[3] = {ticks[0], ticks[1], ticks[2]};
    h.seconds(0.5);

    // Indices 0 and 1 are the layer and its direct child, which must have lost their actions,
    // named timers and per-frame update alike.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 0u) << i;
        EXPECT_FALSE(nodes[i]->isUpdateScheduled()) << i;
        EXPECT_FLOAT_EQ(nodes[i]->getRotation(), turned[i]) << i;
        EXPECT_EQ(ticks[i], before[i]) << i;
    }
    // The clean-up goes one level deep. The grandchild keeps turning and ticking, so code that
    // needs deeper nodes stopped has to deal with them itself.
    EXPECT_GT(grandchild->getRotation(), turned[2]);
    EXPECT_GT(ticks[2], before[2]);
    EXPECT_TRUE(grandchild->isUpdateScheduled());
    EXPECT_EQ(child->getParent(), layer) << "nothing is removed";
}

// --- random ---------------------------------------------------------------------

TEST(GlobalVarRandom, BoundsAreInclusiveEitherWayRound) {
    struct Case {
        int lo, hi, min, max;
    };
    const Case cases[] = {{5, 5, 5, 5}, {1, 3, 1, 3}, {3, 1, 1, 3}, {-2, 2, -2, 2}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        std::set<int> seen;
        // 400 draws over at most five values make it practically impossible to miss one: for five
        // values the chance for a given value is 0.8 to the power 400.
        for (int i = 0; i < 400; ++i) seen.insert(GlobalVar::getRandom(c.lo, c.hi));
        EXPECT_EQ(*seen.begin(), c.min) << c.lo << ".." << c.hi;
        EXPECT_EQ(*seen.rbegin(), c.max) << c.lo << ".." << c.hi;
        // The set's size proves that no value inside the range is skipped, which the two end
        // checks alone would not show.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min + 1)) << c.lo << ".." << c.hi;
    }
}

TEST(GlobalVarRandom, DrawsComeFromTheSharedEngine) {
    auto draws = [] {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(GlobalVar::getRandom(0, 1000));
        // A letter is drawn at the end so that getRandomHuruf is held to the same generator; its
        // character is stored as an int beside the numbers.
        out.push_back(GlobalVar::getRandomHuruf(0, 25)[0]);
        return out;
    };
    eng::Random::seed(1234);
    const std::vector<int> first = draws();
    eng::Random::seed(1234);
    EXPECT_EQ(draws(), first);
}

TEST(GlobalVarRandom, LettersComeFromTheClampedRange) {
    std::set<std::string> all;
    // The bounds -3 and 40 are cut to 0 and 25, so exactly the 26 letters may appear, and 2000
    // draws are ample to see each of them.
    for (int i = 0; i < 2000; ++i) all.insert(GlobalVar::getRandomHuruf(-3, 40));
    ASSERT_EQ(all.size(), 26u);
    EXPECT_EQ(*all.begin(), "A");
    EXPECT_EQ(*all.rbegin(), "Z");
    EXPECT_EQ(GlobalVar::getRandomHuruf(2, 2), "C");
    // Both bounds lie past the end and are cut to 25, which leaves Z as the only choice.
    EXPECT_EQ(GlobalVar::getRandomHuruf(30, 40), "Z");
    // Bounds given the wrong way round are accepted as 1 to 3, that is B, C or D.
    const std::string reversed = GlobalVar::getRandomHuruf(3, 1);
    EXPECT_TRUE(reversed == "B" || reversed == "C" || reversed == "D") << reversed;
}

TEST(GlobalVarRandom, ShuffleUsesTheCLibraryAndLeavesTheEngineAlone) {
    const std::vector<int> start = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    eng::Random::seed(99);
    // This is the first value the shared engine yields after seed 99. The engine is then seeded
    // again, so drawing the same value after the shuffles shows that they consumed nothing from
    // it.
    const auto engineNext = eng::Random::engine()();
    eng::Random::seed(99);

    std::srand(7);
    std::vector<int> a = start;
    GlobalVar::shuffle(a, 10);
    // The same C library seed must reproduce the same order, which ties the shuffle to std::rand's
    // sequence.
    std::srand(7);
    std::vector<int> b = start;
    GlobalVar::shuffle(b, 10);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, start);
    EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), start.begin()));
    EXPECT_EQ(eng::Random::engine()(), engineNext) << "the shared engine was not drawn from";

    // Only the first `count` values move; a count past the end is cut to the list.
    std::vector<int> part = start;
    GlobalVar::shuffle(part, 4);
    EXPECT_TRUE(std::is_permutation(part.begin(), part.begin() + 4, start.begin()));
    EXPECT_TRUE(std::equal(part.begin() + 4, part.end(), start.begin() + 4));
    // With a count of 0 or 1 there is nothing to swap. The count is unsigned, so a loop that
    // starts from count - 1 has to guard against wrapping at 0.
    for (unsigned n : {0u, 1u}) {
        std::vector<int> same = start;
        GlobalVar::shuffle(same, n);
        EXPECT_EQ(same, start) << n;
    }
    std::vector<int> small = {1, 2, 3};
    // A count of 50 on three values must be cut to 3; otherwise the swaps would reach past the end
    // of the vector.
    GlobalVar::shuffle(small, 50);
    EXPECT_TRUE(std::is_permutation(small.begin(), small.end(), std::vector<int>{1, 2, 3}.begin()));
}

// --- language ---------------------------------------------------------------------

class GlobalVarLanguage : public kvtest::CoreFixture {};

TEST_F(GlobalVarLanguage, ReadFromTheStoredSettingDefaultIndonesian) {
    // The static starts at 0, and with no stored setting getLanguage also falls back to 0.
    EXPECT_EQ(GlobalVar::language, 0);
    EXPECT_EQ(GlobalVar::getLanguage(), 0);

    eng::Settings::setInt("USER_LANG", 1);
    EXPECT_EQ(GlobalVar::language, 0) << "only getLanguage reads the setting";
    EXPECT_EQ(GlobalVar::getLanguage(), 1);
    EXPECT_EQ(GlobalVar::language, 1);

    // setLanguage has to update both the static and the stored setting; otherwise the next
    // getLanguage would bring the old value back.
    GlobalVar::setLanguage(0);
    EXPECT_EQ(GlobalVar::language, 0);
    // The fallback of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(eng::Settings::getInt("USER_LANG", -1), 0);
}

} // namespace
