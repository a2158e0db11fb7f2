// The painter keeps each node's world transform from frame to frame and
// works it out again only below a node that moved. Whatever changed since
// the last frame, a picture must land where the node's own transform chain
// puts it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eng/clip_node.h"
#include "eng/color_layer.h"
#include "eng/director.h"
#include "eng/painter.h"
#include "eng/scene.h"
#include "eng/transition.h"
#include "harness.h"

using namespace eng;

namespace {

// scene > a > b > leaf (a 10 x 10 fill), and a spare parent elsewhere.
struct Tree {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    ColorLayer* leaf = ColorLayer::create(Color4B(255, 0, 0, 255), 10, 10);
    Node* other = Node::create();
    ClipNode* clip = nullptr;

    Tree() {
        a->setPosition(100, 50);
        b->setPosition(20, 10);
        other->setPosition(200, 120);
        other->setScale(2);
        scene->addChild(a);
        scene->addChild(other);
        a->addChild(b);
        b->addChild(leaf);
    }
};

// The leaf's first corner in frame pixels, as painted, or none.
bool paintedCorner(const Node* leaf, Vec2& out) {
    DrawList list = Painter::paint(Director::instance());
    for (const auto* c : list.of(leaf))
        if (c->kind == DrawCommand::Kind::Triangles && !c->vertices.empty()) {
            out = c->vertices[0].pos;
            return true;
        }
    return false;
}

// Where the leaf's own transform chain puts that corner (design 400 x 300
// on a 400 x 300 frame: y flips).
Vec2 expectedCorner(const Node* leaf) {
    Vec2 p = leaf->convertToWorldSpace(Vec2(0, 0));
    return {p.x, 300 - p.y};
}

} // namespace

// Each change comes after a first frame has painted the whole tree, so
// the transforms it kept are the ones the change makes stale.
TEST(PainterWalk, APictureFollowsEveryChangeAboveIt) {
    auto frame = [](Tree& t) {
        Vec2 ignored;
        paintedCorner(t.leaf, ignored);
    };
    auto move = [](Node* n, Node* to) {
        n->retain();
        n->removeFromParentAndCleanup(false);
        to->addChild(n);
        n->release();
    };
    const std::vector<std::pair<std::string, std::function<void(Tree&)>>> cases = {
        {"the parent moves", [](Tree& t) { t.b->setPosition(40, 30); }},
        {"the grandparent turns", [](Tree& t) { t.a->setRotation(30); }},
        {"the grandparent scales", [](Tree& t) { t.a->setScale(1.5f, 0.5f); }},
        {"the grandparent's anchor and size change",
         [](Tree& t) {
             t.a->setContentSize(Size(80, 40));
             t.a->setAnchorPoint(Vec2(0.5f, 0.5f));
         }},
        {"the scene moves", [](Tree& t) { t.scene->setPosition(7, 9); }},
        {"the node goes to another parent", [&](Tree& t) { move(t.leaf, t.other); }},
        {"its parent goes to another parent", [&](Tree& t) { move(t.b, t.other); }},
        // A hidden subtree is not walked: what moved above it meanwhile
        // must still count when it shows again.
        {"the grandparent moves while the parent is hidden",
         [&](Tree& t) {
             t.b->setVisible(false);
             frame(t);
             t.a->setPosition(150, 80);
             frame(t);
             t.b->setVisible(true);
         }},
        {"the scene moves while the grandparent is hidden",
         [&](Tree& t) {
             t.a->setVisible(false);
             frame(t);
             t.scene->setPosition(-30, 12);
             frame(t);
             t.a->setVisible(true);
         }},
        // A clip that shows nothing leaves its children out of the walk.
        {"the grandparent moves while the clip above it shows nothing",
         [&](Tree& t) {
             t.clip->getStencil()->setContentSize(Size(0, 0));
             frame(t);
             t.clip->setPosition(60, 60);
             frame(t);
             t.clip->getStencil()->setContentSize(Size(400, 300));
         }},
        // A root has no parent, whatever tree it was last drawn in.
        {"the scene was last drawn inside another tree",
         [&](Tree& t) {
             Scene* host = Scene::create();
             Node* holder = Node::create();
             holder->setPosition(33, 44);
             host->addChild(holder);
             holder->addChild(t.scene);
             Painter::paint(host, *Director::instance().getView());
             t.scene->retain();
             t.scene->removeFromParentAndCleanup(false);
             t.scene->autorelease();
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        kvtest::Harness h({400, 300}, {400, 300}, ResolutionPolicy::ExactFit);
        Tree t;
        // a sits in a clip that shows the whole screen.
        t.clip = ClipNode::create(ColorLayer::create(Color4B(0, 0, 0, 255), 400, 300));
        move(t.a, t.clip);
        t.scene->addChild(t.clip);
        h.run(t.scene);
        Vec2 corner;
        ASSERT_TRUE(paintedCorner(t.leaf, corner));
        EXPECT_NEAR(corner.x, expectedCorner(t.leaf).x, 1e-3);
        EXPECT_NEAR(corner.y, expectedCorner(t.leaf).y, 1e-3);
        change(t);
        ASSERT_TRUE(paintedCorner(t.leaf, corner));
        EXPECT_NEAR(corner.x, expectedCorner(t.leaf).x, 1e-3);
        EXPECT_NEAR(corner.y, expectedCorner(t.leaf).y, 1e-3);
    }
}

// A scene drawn by a slide (which moves it) and then as the running scene
// lands where it rests.
TEST(PainterWalk, ASceneAfterItsTransitionRestsWhereItBelongs) {
    kvtest::Harness h({400, 300}, {400, 300}, ResolutionPolicy::ExactFit);
    Tree first;
    h.run(first.scene);
    Tree next;
    Director::instance().replaceScene(SlideInTopTransition::create(0.5f, next.scene));
    for (int i = 0; i < 10; ++i) {
        h.frames(1);
        Vec2 ignored;
        ASSERT_TRUE(paintedCorner(next.leaf, ignored));
    }
    h.frames(60);
    ASSERT_EQ(Director::instance().getRunningScene(), next.scene);
    Vec2 corner;
    ASSERT_TRUE(paintedCorner(next.leaf, corner));
    EXPECT_NEAR(corner.x, expectedCorner(next.leaf).x, 1e-3);
    EXPECT_NEAR(corner.y, expectedCorner(next.leaf).y, 1e-3);
}
