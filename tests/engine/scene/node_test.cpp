/*
 * Checks the scene graph without drawing: child order and lookup, reference counts, geometry,
 * cascading colour and opacity, and when nodes run. Each test first creates a Harness, which also
 * gives access to the journal counts and starts scenes. Nodes from create() belong to the
 * autorelease pool, so raw pointers to them stay usable until it is drained, unless a parent, a
 * RefPtr or retain() keeps them. Expected values are worked out by hand from the numbers set in
 * each test.
 */
#include <gtest/gtest.h>

#include "eng/layer.h"
#include "eng/node.h"
#include "eng/scene.h"
#include "harness.h"

using namespace eng;

namespace {

// Counts live instances so tests can see exactly when the pool frees.
struct Tracked : Node {
    // Shared by all instances and not reset on its own, so each test that reads it sets it to 0
    // first.
    static int live;
    Tracked() { ++live; }
    ~Tracked() override { --live; }
    static Tracked* create() {
        auto* t = new Tracked();
        // Hands the reference that comes with construction to the pool; unless someone else
        // retains the object, the next drain deletes it.
        t->autorelease();
        return t;
    }
};
int Tracked::live = 0;

std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    // Rotation and scaling work in floats, so the edges are compared within a thousandth instead
    // of exactly.
    EXPECT_NEAR(got.minX(), want.minX(), 1e-3) << what;
    EXPECT_NEAR(got.minY(), want.minY(), 1e-3) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << what;
}

} // namespace

TEST(NodeTree, ChildrenSortByZThenArrivalAndFindByTagAndName) {
    kvtest::Harness h;
    Node* root = Node::create();
    auto add = [&](const std::string& n, int z, int tag = Node::kNoTag) {
        Node* c = Node::create();
        root->addChild(c, z, n);
        c->setTag(tag);
        return c;
    };
    add("a", 0, 7);
    Node* b = add("b", -1);
    add("c", 5);
    add("d", 0, 7);
    // b has the lowest z; a and d share 0 and keep their order of arrival; c with 5 comes last.
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "a", "d", "c"}));

    // A new z makes the node the newest of that z.
    b->setLocalZOrder(0);
    // b was added before d but now stands behind it, since changing z counts as a new arrival.
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "d", "b", "c"}));
    root->reorderChild(root->getChildByName("a"), 5);
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "b", "c", "a"}));

    // Both a and d carry tag 7. The last reorder put a at the end, so d is now met first.
    EXPECT_EQ(root->getChildByTag(7)->getName(), "d");  // first in child order
    EXPECT_EQ(root->getChildByName("c")->getLocalZOrder(), 5);
    EXPECT_EQ(root->getChildByName("zz"), nullptr);
    EXPECT_EQ(b->getParent(), root);
}

TEST(NodeTree, AddingANodeThatHasAParentIsRefusedWithALogLine) {
    kvtest::Harness h;
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* c = Node::create();
    p1->addChild(c, 0, 4);
    p2->addChild(c);
    p2->addChild(c, 0, 9);             // refused: the tag stays
    p2->addChild(c, 0, std::string("moved"));
    p2->addChild(p2);
    c->addChild(p1);   // a cycle
    EXPECT_EQ(c->getParent(), p1);
    EXPECT_EQ(c->getTag(), 4);
    EXPECT_EQ(c->getName(), "");
    EXPECT_EQ(p1->getChildByTag(4), c);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    // One line for each refusal: three attempts to add c to p2, p2 to itself, and p1 below its own
    // child.
    EXPECT_EQ(h.count("log"), 5u);
}

TEST(NodeRefs, CreateIsAutoreleasedAndParentsKeepChildren) {
    kvtest::Harness h;
    Tracked::live = 0;
    Node* parent = Node::create();
    // Keeps the parent alive through the drains below; the release at the end balances it.
    parent->retain();
    Tracked* kept = Tracked::create();
    Tracked::create();   // nobody keeps this one
    parent->addChild(kept);
    // Only Tracked objects are counted, so these are `kept` and the unnamed one, not the parent.
    EXPECT_EQ(Tracked::live, 2);
    AutoreleasePool::drain();
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(kept->refCount(), 1);

    Tracked* user = Tracked::create();
    kept->setUserObject(user);
    AutoreleasePool::drain();
    EXPECT_EQ(Tracked::live, 2);   // the user object is kept by its node

    parent->removeChild(kept);
    // The parent held the last reference, so both objects die inside removeChild() without a
    // drain. `kept` and `user` must not be used from here on.
    EXPECT_EQ(Tracked::live, 0);   // the node and its user object
    parent->release();
}

TEST(NodeRefs, RefPtrOwnsAReference) {
    kvtest::Harness h;
    Tracked::live = 0;
    {
        RefPtr<Tracked> p(Tracked::create());
        // Takes away the pool's reference, so that the RefPtr alone keeps the object alive.
        AutoreleasePool::drain();
        EXPECT_EQ(Tracked::live, 1);
        RefPtr<Tracked> q = p;
        EXPECT_EQ(p->refCount(), 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(NodeGeometry, BoundingBoxAfterAnchorScaleRotationAndPosition) {
    kvtest::Harness h;
    struct Case {
        const char* what;
        Vec2 anchor;
        float sx, sy, rot;
        bool ignoreAnchor;
        Rect want;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 1, 0, false, {150, 75, 100, 50}},
        {"lower-left anchor", {0, 0}, 1, 1, 0, false, {200, 100, 100, 50}},
        {"per-axis scale", {0.5f, 0.5f}, 2, 0.5f, 0, false, {100, 87.5f, 200, 25}},
        {"quarter turn", {0.5f, 0.5f}, 1, 1, 90, false, {175, 50, 50, 100}},
        {"quarter turn about the corner (clockwise: goes below)", {0, 0}, 1, 1, 90, false, {200, 0, 50, 100}},
        {"eighth turn", {0.5f, 0.5f}, 1, 1, 45, false, {200 - 53.033f, 100 - 53.033f, 106.066f, 106.066f}},
        {"corner at position, scaled about the centre", {0.5f, 0.5f}, 0.5f, 0.5f, 0, true, {225, 112.5f, 50, 25}},
        {"zero scale", {0.5f, 0.5f}, 0, 0, 0, false, {200, 100, 0, 0}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        // The size is 100 x 50 and the position (200, 100). With the anchor in the middle the box
        // starts at 200 - 50 and 100 - 25. At 45 degrees each half extent is (50 + 25) x 0.7071 =
        // 53.033. With the anchor ignored the corner sits at the position, the centre is (250,
        // 125), and half scale gives (225, 112.5).
        n->setContentSize(Size(100, 50));
        n->setPosition(200, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectRect(n->getBoundingBox(), c.want, c.what);
    }
}

TEST(NodeGeometry, WorldAndNodeSpaceConvertThroughTheParents) {
    kvtest::Harness h;
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);   // clockwise: local +x points down
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);

    Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    // The child's origin is (10, 0) in the parent, 20 after scaling; the clockwise quarter turn
    // points it down, so the result is (100, 100 - 20).
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 80, 1e-3);
    Vec2 back = child->convertToNodeSpace(Vec2(123, 45));
    Vec2 again = child->convertToWorldSpace(back);
    EXPECT_NEAR(again.x, 123, 1e-3);
    EXPECT_NEAR(again.y, 45, 1e-3);

    // A zero scale maps no point back into the node (no division by zero).
    parent->setScale(0);
    Vec2 z = child->convertToNodeSpace(Vec2(5, 5));
    // No inverse exists at zero scale, so the test asks for finite numbers and not for a certain
    // point.
    EXPECT_TRUE(std::isfinite(z.x) && std::isfinite(z.y));
}

TEST(NodeGeometry, LayersAndScenesFillTheWindowFromTheirCorner) {
    kvtest::Harness h({1920, 1080});
    Layer* l = Layer::create();
    Scene* s = Scene::create();
    // The height is 768 whatever the window measures, and the width follows its shape: 768 x 1920
    // / 1080 = 1365.333.
    EXPECT_NEAR(l->getContentSize().width, 1365.333f, 1e-2);
    EXPECT_EQ(s->getContentSize().height, 768);
    l->setScale(0.5f);   // about its centre
    Rect box = l->getBoundingBox();
    EXPECT_NEAR(box.midX(), 1365.333f / 2, 1e-2);
    EXPECT_NEAR(box.midY(), 384, 1e-3);
}

TEST(NodeColour, DisplayedValuesCascadeOnlyWhereSwitchedOn) {
    kvtest::Harness h;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(200);
    b->setOpacity(128);
    c->setOpacity(255);
    a->setColor(Color3B(255, 0, 128));
    c->setColor(Color3B(166, 166, 166));

    EXPECT_EQ(c->getDisplayedOpacity(), 255);   // nothing cascades yet
    b->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);   // b passes on its own (a does not cascade)
    a->setCascadeOpacityEnabled(true);
    // 100.39 is cut to a whole number. c has 255 of its own and so shows the same value as b.
    EXPECT_EQ(b->getDisplayedOpacity(), 100);   // 128 x 200 / 255
    EXPECT_EQ(c->getDisplayedOpacity(), 100);
    a->setOpacity(0);
    EXPECT_EQ(c->getDisplayedOpacity(), 0);

    a->setCascadeColorEnabled(true);
    b->setCascadeColorEnabled(true);
    // Per channel: 166 x 255 / 255 = 166, 166 x 0 = 0 and 166 x 128 / 255 = 83. b was given no
    // colour and leaves the product unchanged.
    EXPECT_EQ(c->getDisplayedColor(), Color3B(166, 0, 83));
    EXPECT_EQ(c->getColor(), Color3B(166, 166, 166));
}

TEST(NodeLifeCycle, NodesRunOnlyInsideARunningScene) {
    kvtest::Harness h;
    Scene* s = Scene::create();
    Node* n = Node::create();
    Node* kid = Node::create();
    n->addChild(kid);
    EXPECT_FALSE(n->isRunning());
    h.run(s);
    s->addChild(n);
    // Adding to a scene that already runs starts the whole subtree at once, including the child
    // attached beforehand.
    EXPECT_TRUE(n->isRunning());
    EXPECT_TRUE(kid->isRunning());
    // Keeps the node valid after the scene drops its reference, so that its state can still be
    // read.
    n->retain();
    n->removeFromParentAndCleanup(false);
    EXPECT_FALSE(kid->isRunning());
    EXPECT_EQ(n->getParent(), nullptr);
    n->release();
}

TEST(NodeLifeCycle, ClassNameIsTheDynamicTypeUnlessOverridden) {
    kvtest::Harness h;
    struct Named : Layer {
        std::string className() const override { return "SceneMenu"; }
    };
    EXPECT_EQ(Layer::create()->className(), "eng::Layer");
    auto* n = new Named();
    EXPECT_EQ(n->className(), "SceneMenu");
    // Made with new and not put in the pool, so this gives up its only reference and deletes it.
    n->release();
}
