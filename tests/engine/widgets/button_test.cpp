#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/widgets.h"
#include "blank_frame.h"
#include "harness.h"

using namespace eng;

namespace {


// A screen layer whose own listener claims every touch it is offered.
struct ClaimingLayer : Layer {
    int touches = 0;
    static ClaimingLayer* make() {
        auto* l = new ClaimingLayer();
        l->init();
        l->listenForTouches(true);
        l->autorelease();
        return l;
    }
    bool onTouchBegan(Touch*) override { return ++touches, true; }
};

// A 100 x 100 button centred at (200, 200), inside a holder node on the layer.
struct Screen {
    ClaimingLayer* layer = nullptr;
    Node* holder = nullptr;
    ui::Button* button = nullptr;
    int clicks = 0;

    explicit Screen(kvtest::Harness& h) {
        Scene* scene = Scene::create();
        layer = ClaimingLayer::make();
        scene->addChild(layer, 0, 1);
        holder = Node::create();
        layer->addChild(holder);
        button = ui::Button::create(kvtest::blankFrame(100, 100), kvtest::blankFrame(90, 90),
                                    kvtest::blankFrame(100, 100));
        button->setPosition(200, 200);
        button->setOnClick([this](Node*) { ++clicks; });
        holder->addChild(button);
        h.run(scene);
    }
};

} // namespace

TEST(Button, TakesItsTouchBeforeItsLayerOnlyWhenItCanBeTouched) {
    struct Case {
        const char* what;
        void (*apply)(Screen&);
        bool clicks;
    };
    const Case cases[] = {
        {"plain", [](Screen&) {}, true},
        {"disabled", [](Screen& s) { s.button->setEnabled(false); }, false},
        {"hidden", [](Screen& s) { s.button->setVisible(false); }, false},
        {"parent hidden", [](Screen& s) { s.holder->setVisible(false); }, false},
        {"scale 0", [](Screen& s) { s.button->setScale(0); }, false},
        {"not touch-enabled", [](Screen& s) { s.button->setTouchEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::Harness h;
        Screen s(h);
        c.apply(s);
        h.tap(200, 200);
        EXPECT_EQ(s.clicks, c.clicks ? 1 : 0);
        EXPECT_EQ(s.layer->touches, c.clicks ? 0 : 1);   // what the button leaves goes to its layer
    }
}

TEST(Button, ShowsItsPressedImageWhileHeldAndClicksOnReleaseOverIt) {
    kvtest::Harness h;
    Screen s(h);
    ui::Button* b = s.button;
    EXPECT_EQ(b->getContentSize(), Size(100, 100));
    EXPECT_EQ(b->getShownImage(), b->getNormalImage());

    h.touchDown(0, 200, 200);
    EXPECT_EQ(b->getShownImage(), b->getPressedImage());
    h.touchMove(0, 400, 400);   // off the button: not pressed, no click on release
    EXPECT_EQ(b->getShownImage(), b->getNormalImage());
    h.touchUp(0, 400, 400);
    EXPECT_EQ(s.clicks, 0);

    h.touchDown(0, 200, 200);
    h.touchMove(0, 400, 400);
    h.touchMove(0, 210, 190);   // back on it before the release
    h.touchUp(0, 210, 190);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.layer->touches, 0);

    // From code, only while it is enabled; disabled it shows its disabled image.
    b->click();
    EXPECT_EQ(s.clicks, 2);
    b->setEnabled(false);
    EXPECT_EQ(b->getShownImage(), b->getDisabledImage());
    b->click();
    EXPECT_EQ(s.clicks, 2);
}
