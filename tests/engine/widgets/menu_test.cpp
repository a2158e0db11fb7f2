/*
 * Sends touches through a running scene and checks which menu item or layer gets them, and what
 * the items show and call. Claiming layers and plain items write their names into one log, so the
 * log tells who received a touch and, by holding a single name, that nobody else did. Image and
 * toggle items are then tested for their pictures and switching, and the last test removes nodes
 * from inside their own callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "blank_frame.h"
#include "harness.h"

using namespace eng;

namespace {

// A layer whose own listener claims every touch and notes who got it.
class ClaimingLayer : public Layer {
public:
    // Keeps a pointer to the caller's log without owning it, so the log must still exist whenever
    // the layer is touched. The layer is handed over to autorelease, so the caller has to attach
    // it to a parent to keep it.
    static ClaimingLayer* make(std::vector<std::string>& log, std::string name) {
        auto* l = new ClaimingLayer();
        l->init();
        l->log_ = &log;
        l->name_ = std::move(name);
        l->listenForTouches(true);
        l->autorelease();
        return l;
    }
    // Returning true claims the touch. The name is noted first, so a touch that a menu swallowed
    // leaves no trace of this layer.
    bool onTouchBegan(Touch*) override {
        log_->push_back(name_);
        return true;
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

// A 100 x 50 item centred at (200, 200) that notes its taps.
MenuItem* item(std::vector<std::string>& log, std::string name) {
    // The log is captured by reference and must outlive the item; the name is copied, because the
    // parameter is gone once this function returns.
    MenuItem* i = MenuItem::create([&log, name](Node*) { log.push_back(name); });
    // A plain item has no image to take its size from. This one covers x 150 to 250 and y 175 to
    // 225.
    i->setContentSize(Size(100, 50));
    i->setPosition(200, 200);
    return i;
}

Sprite* picture(float w, float h) { return Sprite::createWithSpriteFrame(kvtest::blankFrame(w, h)); }

// Plain pointers into the scene tree. They hold nothing alive, so a node that a test removes must
// not be used through them afterwards unless something else retains it.
struct Screen {
    Scene* scene;
    Layer* layer;
    Menu* menu;
};

// Builds the scene, a claiming layer and a menu with one item at (200, 200), then runs the scene
// so that taps reach it. The item is the menu's first child, which the tests rely on when they
// take getChildren()[0].
Screen screenWithMenu(kvtest::Harness& h, std::vector<std::string>& log) {
    Scene* scene = Scene::create();
    Layer* layer = ClaimingLayer::make(log, "scene layer");
    scene->addChild(layer, 0, 1);
    Menu* menu = Menu::create({item(log, "scene item")});
    layer->addChild(menu, 1);
    h.run(scene);
    return {scene, layer, menu};
}

} // namespace

TEST(Menu, DialogMenuComesBeforeSceneMenuBeforeSceneLayerAndSwallows) {
    kvtest::Harness h;
    std::vector<std::string> log;
    Screen s = screenWithMenu(h, log);

    Layer* dialog = ClaimingLayer::make(log, "dialog layer");
    Menu* dialogMenu = Menu::create({item(log, "dialog item")});
    dialog->addChild(dialogMenu, 100);
    // The dialog hangs on the same layer as the scene's menu, with order 200 against 1, so it lies
    // in front and is offered touches first.
    s.layer->addChild(dialog, 200);

    h.tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog item"}));

    log.clear();
    // With its menu disabled the dialog's own layer claims the touch, so the scene item beneath
    // still gets nothing.
    dialogMenu->setEnabled(false);
    h.tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog layer"}));

    log.clear();
    dialog->removeFromParent();
    h.tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"scene item"}));

    log.clear();
    h.tap(500, 500);   // no item there: the menu lets it through
    EXPECT_EQ(log, (std::vector<std::string>{"scene layer"}));
    h.frames(1);
}

TEST(Menu, ItemsThatCannotBeTouchedLetTheTouchThrough) {
    struct Case {
        const char* what;
        void (*apply)(Screen&);
    };
    const Case cases[] = {
        {"item disabled", [](Screen& s) { static_cast<MenuItem*>(s.menu->getChildren()[0])->setEnabled(false); }},
        {"item hidden", [](Screen& s) { s.menu->getChildren()[0]->setVisible(false); }},
        {"item at scale 0", [](Screen& s) { s.menu->getChildren()[0]->setScale(0); }},
        {"menu disabled", [](Screen& s) { s.menu->setEnabled(false); }},
        {"menu hidden", [](Screen& s) { s.menu->setVisible(false); }},
        {"menu's parent hidden", [](Screen& s) {
             // The menu moves into a hidden holder; the layer still listens.
             Node* holder = Node::create();
             holder->setVisible(false);
             // The extra reference keeps the menu alive between its two parents: removal gives up
             // the old parent's reference, and the holder takes its own only in addChild. After
             // that the release is balanced.
             s.menu->retain();
             s.menu->removeFromParentAndCleanup(false);
             holder->addChild(s.menu);
             s.menu->release();
             s.layer->addChild(holder, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness and screen for each case, so that what one case disables or hides cannot
        // affect the next.
        kvtest::Harness h;
        std::vector<std::string> log;
        Screen s = screenWithMenu(h, log);
        c.apply(s);
        h.tap(200, 200);
        EXPECT_EQ(log, (std::vector<std::string>{"scene layer"}));
    }
}

TEST(Menu, ActivateFromCodeRunsOnlyEnabledItemsEvenInADisabledMenu) {
    kvtest::Harness h;
    std::vector<std::string> log;
    Screen s = screenWithMenu(h, log);
    auto* i = static_cast<MenuItem*>(s.menu->getChildren()[0]);

    Node* sender = nullptr;
    // Replaces the callback that writes to the log, so sender shows both that the item ran and
    // which node it passed.
    i->setCallback([&](Node* from) { sender = from; });
    s.menu->setEnabled(false);
    i->activate();
    EXPECT_EQ(sender, i);

    // Reset so that a null afterwards proves that the disabled item did not run.
    sender = nullptr;
    i->setEnabled(false);
    i->activate();
    EXPECT_EQ(sender, nullptr);
}

TEST(Menu, HeldItemShowsItsSelectedImageAndRunsOnlyWhenReleasedOverIt) {
    kvtest::Harness h;
    std::vector<std::string> log;
    Screen s = screenWithMenu(h, log);

    Sprite* normal = picture(100, 50);
    Sprite* pressed = picture(90, 45);
    // Centres the smaller picture: (100 - 90) / 2 = 5 and (50 - 45) / 2 = 2.5. The item must keep
    // this offset, which counts from the corner because the anchor is expected to be (0, 0).
    pressed->setPosition(5, 2.5f);   // a factory's shrunk pressed image
    Sprite* disabled = picture(100, 50);
    int runs = 0;
    ImageMenuItem* b = ImageMenuItem::create(normal, pressed, disabled, [&](Node*) { ++runs; });
    b->setPosition(400, 300);
    s.menu->addChild(b);

    EXPECT_EQ(b->getContentSize(), Size(100, 50));
    EXPECT_EQ(b->getPosition(), Vec2(400, 300));
    EXPECT_EQ(pressed->getPosition(), Vec2(5, 2.5f));
    EXPECT_EQ(pressed->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(b->getShownImage(), normal);

    h.touchDown(1, 400, 300);
    EXPECT_EQ(b->getShownImage(), pressed);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    h.touchMove(1, 700, 700);   // off the item
    EXPECT_EQ(b->getShownImage(), normal);
    h.touchUp(1, 700, 700);
    EXPECT_EQ(runs, 0);

    h.touchDown(1, 400, 300);
    // Moved by (20, 10), which is still within the item's half size of (50, 25), so the release
    // counts.
    h.touchMove(1, 420, 310);
    h.touchUp(1, 420, 310);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(b->getShownImage(), normal);

    b->setEnabled(false);
    EXPECT_EQ(b->getShownImage(), disabled);
    b->setOpacity(0);   // fading the item fades its images
    EXPECT_EQ(disabled->getDisplayedOpacity(), 0);

    // Re-initialising in place keeps the item's own placement.
    b->setScale(0.75f);
    // Passes no disabled image and an empty callback while the item is still disabled.
    b->setImages(picture(60, 60), picture(54, 54), nullptr, {});
    EXPECT_EQ(b->getContentSize(), Size(60, 60));
    EXPECT_EQ(b->getPosition(), Vec2(400, 300));
    EXPECT_EQ(b->getScale(), 0.75f);
    EXPECT_EQ(b->getShownImage(), b->getNormalImage());   // no disabled image: the normal one
    // Just the new normal and pressed pictures: the three old ones must no longer be children.
    EXPECT_EQ(b->getChildrenCount(), 2u);
}

TEST(Menu, ToggleSwitchesBeforeItsCallback) {
    kvtest::Harness h;
    std::vector<std::string> log;
    Screen s = screenWithMenu(h, log);

    MenuItem* on = ImageMenuItem::create(picture(80, 80), picture(72, 72));
    MenuItem* off = ImageMenuItem::create(picture(80, 80), picture(72, 72));
    std::vector<int> seen;
    // Declared before create() because the callback refers to it; by the time a tap runs the
    // callback, the assignment has been made.
    ToggleMenuItem* t = nullptr;
    t = ToggleMenuItem::create([&](Node* sender) {
        EXPECT_EQ(sender, t);
        seen.push_back(t->getSelectedIndex());
    }, {on, off});
    t->setPosition(600, 400);
    s.menu->addChild(t);
    EXPECT_EQ(t->getContentSize(), Size(80, 80));

    h.tap(600, 400);
    h.tap(600, 400);
    t->activate();
    // The toggle starts at 0, so two taps and one activate() give 1, 0, 1. Recorded inside the
    // callback, these show that the switch comes first.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(t->getSelectedItem(), off);
    EXPECT_EQ(off->getParent(), t);
    // The unselected item is not in the tree, yet it has to stay alive, since the toggle switches
    // back to it below.
    EXPECT_EQ(on->getParent(), nullptr);

    t->setSelectedIndex(2);   // out of range: ignored
    EXPECT_EQ(t->getSelectedIndex(), 1);
    EXPECT_FALSE(h.logLines().empty());

    t->setSelectedIndex(0);   // from code: no callback
    EXPECT_EQ(seen.size(), 3u);
    t->setEnabled(false);
    h.tap(600, 400);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Menu, RemovingAnItemOrItsMenuFromItsOwnCallbackIsSafe) {
    kvtest::Harness h;
    std::vector<std::string> log;
    Screen s = screenWithMenu(h, log);

    int runs = 0;
    MenuItem* self = MenuItem::create([&](Node* sender) {
        ++runs;
        // Gives up the menu's reference while the item's callback is still running.
        sender->removeFromParent();
        sender->setPosition(0, 0);   // still alive until the callback returns
    });
    self->setContentSize(Size(50, 50));
    self->setPosition(600, 600);
    s.menu->addChild(self);

    h.tap(600, 600);
    // Extra frames let the loop run on after the removal, so a leftover reference to the item
    // would get a chance to show.
    h.frames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(s.menu->itemAt(Vec2(600, 600)), nullptr);

    // Still the item from screenWithMenu: the one added later has removed itself.
    auto* first = static_cast<MenuItem*>(s.menu->getChildren()[0]);
    first->setCallback([&](Node*) {
        ++runs;
        s.menu->removeFromParent();
    });
    h.tap(200, 200);
    h.frames(2);
    EXPECT_EQ(runs, 2);
    h.tap(200, 200);
    // A single entry, from the last tap. The two taps before it were swallowed by items whose
    // callbacks count runs and write nothing to the log.
    EXPECT_EQ(log, (std::vector<std::string>{"scene layer"}));
}
