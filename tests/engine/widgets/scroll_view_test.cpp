#include <gtest/gtest.h>

#include <memory>

#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/widgets.h"
#include "blank_frame.h"
#include "harness.h"

using namespace eng;

namespace {


// A 300 x 300 view with its lower-left corner at (100, 100) over a 300 x 900
// inner container, shown from its top, holding a 100 x 100 button whose
// centre is at (250, 250) on screen.
struct Grid {
    ui::ScrollView* view = nullptr;
    ui::Button* button = nullptr;
    int clicks = 0;

    explicit Grid(kvtest::Harness& h) {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer, 0, 1);
        view = ui::ScrollView::create();
        view->setContentSize(Size(300, 300));
        view->setInnerSize(Size(300, 900));
        view->setPosition(100, 100);
        layer->addChild(view);
        button = ui::Button::create(kvtest::blankFrame(100, 100));
        button->setPosition(150, 750);
        button->setOnClick([this](Node* sender) {
            EXPECT_EQ(sender, button);
            ++clicks;
        });
        view->addChild(button, 1);
        h.run(scene);
        h.frames(1);
    }
};

} // namespace

TEST(ScrollView, InnerSizeIsNeverSmallerThanTheViewAndOffsetsAreClamped) {
    kvtest::Harness h;
    ui::ScrollView* v = ui::ScrollView::create();
    v->setContentSize(Size(720, 588));
    v->setInnerSize(Size(100, 100));
    EXPECT_EQ(v->getInnerSize(), Size(720, 588));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));

    v->setInnerSize(Size(720, 1620));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 588 - 1620));   // shown from its top

    v->setContentOffset(Vec2(0, 50));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
    v->setContentOffset(Vec2(-10, -5000));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -1032));
    v->jumpToBottom();
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
    v->jumpToTop();
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -1032));

    v->setContentSize(Size(720, 2000));   // a taller view grows the inner container
    EXPECT_EQ(v->getInnerSize(), Size(720, 2000));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));

    Node* child = Node::create();
    v->addChild(child, 1);
    EXPECT_EQ(child->getParent(), v->getInner());
}

TEST(ScrollView, ADragBeyondTheThresholdScrollsAndCancelsTheChildsClick) {
    kvtest::Harness h;
    Grid g(h);

    h.tap(250, 250);
    EXPECT_EQ(g.clicks, 1);

    h.touchDown(1, 250, 250);   // a small wobble still clicks
    h.touchMove(1, 252, 255);
    h.touchUp(1, 252, 255);
    EXPECT_EQ(g.clicks, 2);
    EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -600));

    h.touchDown(1, 250, 250);
    EXPECT_TRUE(g.button->isHighlighted());
    h.touchMove(1, 250, 300);
    EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -550));
    EXPECT_FALSE(g.button->isHighlighted());
    h.touchUp(1, 250, 300);   // over the button, which moved along
    EXPECT_EQ(g.clicks, 2);

    h.touchDown(2, 150, 150);   // on the view itself, beside the button
    h.touchMove(2, 150, 250);
    h.touchUp(2, 150, 250);
    EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -450));
    EXPECT_EQ(g.clicks, 2);
}

// A drag of many small moves scrolls by its whole length wherever it
// starts: the view takes over a touch its child began once it scrolls, and
// the child lets go of it without clicking. A tap still clicks after.
TEST(ScrollView, ALongDragStartingOnAChildScrollsAsFarAsOneBesideIt) {
    struct Case {
        const char* name;
        float x, y;   // where the finger goes down
    };
    for (const Case& c : {Case{"on the button", 250, 210}, Case{"beside the button", 150, 110}}) {
        SCOPED_TRACE(c.name);
        kvtest::Harness h;
        Grid g(h);
        h.touchDown(1, c.x, c.y);
        for (int i = 1; i <= 30; ++i) {   // 3 units a move: the threshold is crossed on the third
            h.touchMove(1, c.x, c.y + 3 * i);
            h.frames(1);
        }
        EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -600 + 90));
        EXPECT_FALSE(g.button->isHighlighted());
        h.touchUp(1, c.x, c.y + 90);
        EXPECT_EQ(g.clicks, 0);
        EXPECT_FALSE(g.view->isDragging());

        h.tap(250, 250 + 90);   // the button moved up along with the content
        EXPECT_EQ(g.clicks, 1);
    }
}

// Once the view has taken the drag, the child leaving the scene does not
// stop it; a child that leaves while it still holds the touch does not
// leave the view waiting for that touch's end.
TEST(ScrollView, ATakenDragOutlivesTheChildAndALostOneFreesTheView) {
    {
        kvtest::Harness h;
        Grid g(h);
        h.touchDown(1, 250, 250);
        h.touchMove(1, 250, 270);
        g.button->removeFromParent();
        h.touchMove(1, 250, 300);
        h.touchUp(1, 250, 300);
        EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -550));
        EXPECT_FALSE(g.view->isDragging());
    }
    {
        kvtest::Harness h;
        Grid g(h);
        h.touchDown(1, 250, 250);   // held, not yet a drag
        g.button->removeFromParent();
        EXPECT_FALSE(g.view->isDragging());
        h.touchUp(1, 250, 250);
        h.touchDown(2, 150, 150);
        h.touchMove(2, 150, 200);
        h.touchUp(2, 150, 200);
        EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -550));
        EXPECT_EQ(g.clicks, 0);
    }
}

TEST(ScrollView, ChildrenTakeNoTouchOutsideTheViewOrWhileItIsDisabled) {
    kvtest::Harness h;
    Grid g(h);

    g.view->setContentOffset(Vec2(0, -200));   // the button now lies above the view, at y 650
    h.tap(250, 650);
    EXPECT_EQ(g.clicks, 0);
    g.view->setContentOffset(Vec2(0, -600));

    g.view->setEnabled(false);
    h.tap(250, 250);
    h.touchDown(1, 150, 150);
    h.touchMove(1, 150, 300);
    h.touchUp(1, 150, 300);
    EXPECT_EQ(g.clicks, 0);
    EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -600));

    g.view->setEnabled(true);
    g.button->setScale(0);
    h.tap(250, 250);
    EXPECT_EQ(g.clicks, 0);
}

TEST(ScrollView, BouncesBackAndHidesItsBarAfterScrollingStops) {
    kvtest::Harness h;
    Grid g(h);
    g.view->setBounceEnabled(true);
    g.view->setScrollBarAutoHideTime(5);
    EXPECT_FALSE(g.view->isScrollBarShown());

    h.touchDown(1, 150, 300);   // pull the top end down past its limit
    h.touchMove(1, 150, 200);
    EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -650));   // half speed past the end
    EXPECT_TRUE(g.view->isScrollBarShown());
    h.touchUp(1, 150, 200);
    h.seconds(ui::ScrollView::kBounceBackTime);
    EXPECT_EQ(g.view->getContentOffset(), Vec2(0, -600));

    h.frames(5 * 60 - 1);   // counted from the end of the bounce
    EXPECT_TRUE(g.view->isScrollBarShown());
    h.frames(1);
    EXPECT_FALSE(g.view->isScrollBarShown());
}
