#include <gtest/gtest.h>

#include <map>
#include <set>

#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "harness.h"

using namespace eng;

namespace {

// A scene with listeners where the game puts them: the screen layer, its
// menus (z 1) and backdrop (z -1), and a dialog at z 200 with its own menu.
struct Fixture : ::testing::Test {
    kvtest::Harness h;
    EventDispatcher& d = EventDispatcher::instance();
    std::vector<std::string> log;   // "<listener>:<phase>"
    std::map<std::string, Node*> nodes;
    std::map<std::string, std::shared_ptr<TouchListener>> touch;
    // Names of the listeners that claim a touch. It is read at each began, so a test can change it
    // between two touches.
    std::set<std::string> claims;

    Node* add(const std::string& name, Node* parent, int z) {
        Node* n = name == "dialog" ? static_cast<Node*>(Layer::create()) : Node::create();
        parent->addChild(n, z, name);
        nodes[name] = n;
        listen(name, n);
        return n;
    }
    // Stores the listener under its name so that tests can change it later; the same name again
    // replaces the stored one.
    std::shared_ptr<TouchListener> listen(const std::string& name, Node* n) {
        auto l = TouchListener::create();
        l->setSwallowTouches(true);
        l->onBegan = [this, name](Touch* t) {
            // Logged before the claim is decided, so a listener that declines still shows that it
            // was asked.
            log.push_back(name + ":began" + std::to_string(t->getId()));
            return claims.count(name) != 0;
        };
        l->onMoved = [this, name](Touch* t) { log.push_back(name + ":moved" + std::to_string(t->getId())); };
        l->onEnded = [this, name](Touch* t) { log.push_back(name + ":ended" + std::to_string(t->getId())); };
        l->onCancelled = [this, name](Touch* t) { log.push_back(name + ":cancelled" + std::to_string(t->getId())); };
        d.addListener(l, n);
        touch[name] = l;
        return l;
    }
    void SetUp() override {
        Scene* s = Scene::create();
        Layer* layer = Layer::create();
        s->addChild(layer, 0, 1);
        nodes["layer"] = layer;
        listen("layer", layer);
        add("backdrop", layer, -1);
        add("menu", layer, 1);
        // Has the same z as menu but is added later, so it lies on top and is asked first.
        add("menu2", layer, 1);
        Node* dialog = add("dialog", layer, 200);
        // A child with a positive z lies above its parent, so this is asked before the dialog
        // although 1 is less than 200.
        add("dialogMenu", dialog, 1);
        h.run(s);
    }
    // Hands over the lines and leaves the log empty, so each check sees only what came since the
    // last one.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using V = std::vector<std::string>;

} // namespace

using TouchDispatch = Fixture;

TEST_F(TouchDispatch, ListenersAreAskedTopmostFirst) {
    // With claims empty no listener takes the touch, so it travels down through all six.
    for (auto& [name, l] : touch) l->setSwallowTouches(false);
    h.tap(10, 10);
    EXPECT_EQ(take(), (V{"dialogMenu:began0", "dialog:began0", "menu2:began0", "menu:began0", "layer:began0",
                         "backdrop:began0"}));
}

TEST_F(TouchDispatch, ASwallowingClaimerStopsTheTouchAndAloneGetsMovedAndEnded) {
    // dialogMenu is asked first and declines; the dialog then claims and swallows, so nothing
    // below it is asked.
    claims = {"dialog"};
    h.touchDown(0, 10, 10);
    h.touchMove(0, 20, 20);
    h.touchUp(0, 20, 20);
    EXPECT_EQ(take(), (V{"dialogMenu:began0", "dialog:began0", "dialog:moved0", "dialog:ended0"}));

    // Without swallowing the touch goes on down, and every claimer follows it.
    touch["dialogMenu"]->setSwallowTouches(false);
    touch["dialog"]->setSwallowTouches(false);
    // menu still swallows, so layer and backdrop are not asked, while both claimers get the
    // cancel.
    claims = {"dialogMenu", "menu"};
    h.touchDown(0, 10, 10);
    h.touchCancel(0, 10, 10);
    EXPECT_EQ(take(), (V{"dialogMenu:began0", "dialog:began0", "menu2:began0", "menu:began0", "dialogMenu:cancelled0",
                         "menu:cancelled0"}));
}

TEST_F(TouchDispatch, SeveralTouchesAreClaimedEachOnItsOwn) {
    for (auto& [name, l] : touch) l->setSwallowTouches(true);
    claims = {"menu"};
    h.touchDown(1, 10, 10);
    // Changed between the two downs: menu holds touch 1 but declines touch 2, which goes on to the
    // layer.
    claims = {"layer"};
    h.touchDown(2, 90, 10);
    // Drops the began lines so that only the later phases are compared.
    take();
    h.touchMove(2, 95, 10);
    h.touchMove(1, 15, 10);
    h.touchUp(1, 15, 10);
    h.touchUp(2, 95, 10);
    h.touchUp(3, 0, 0);   // never went down: nobody hears of it
    EXPECT_EQ(take(), (V{"layer:moved2", "menu:moved1", "menu:ended1", "layer:ended2"}));
}

TEST_F(TouchDispatch, ChangesDuringADispatchApplyFromTheNextEvent) {
    for (auto& [name, l] : touch) l->setSwallowTouches(false);
    // The dialog's menu adds a listener to the top, removes menu2's listener
    // and takes the menu node out of the scene, all while the touch is
    // being handed down.
    touch["dialogMenu"]->onBegan = [this](Touch*) {
        log.push_back("dialogMenu:began");
        // The second tap runs this function again, so the listener must be added only once.
        if (!touch.count("late")) {
            Node* top = Node::create();
            nodes["dialogMenu"]->addChild(top, 5);
            listen("late", top);
        }
        // The map still holds the listener, so the pointer stays valid on the second tap too.
        d.removeListener(touch["menu2"].get());
        if (nodes["menu"]->getParent()) nodes["menu"]->removeFromParent();
        return false;
    };
    // The listener of a paused node and a disabled listener are both passed over, so backdrop and
    // dialog stay silent.
    nodes["backdrop"]->pause();
    touch["dialog"]->setEnabled(false);
    h.tap(10, 10);
    // Removals already count within this touch: menu2 and menu are not asked. The added listener
    // waits for the next event.
    EXPECT_EQ(take(), (V{"dialogMenu:began", "layer:began0"}));
    h.tap(10, 10);
    // late sits on a child of dialogMenu with z 5, so it is asked before it.
    EXPECT_EQ(take(), (V{"late:began0", "dialogMenu:began", "layer:began0"}));

    // A node outside the running scene hears nothing.
    Node* loose = Node::create();
    listen("loose", loose);
    h.tap(10, 10);
    // rfind with position 0 finds the text only at the very start of the line, so npos means the
    // line is not from loose.
    for (auto& line : take()) EXPECT_EQ(line.rfind("loose", 0), std::string::npos);
}

TEST_F(TouchDispatch, AClaimerRemovedBeforeTheEndHearsNothingMore) {
    claims = {"menu"};
    h.touchDown(0, 10, 10);
    // The claimer leaves while the finger is down: the up reaches nobody, and the dispatcher still
    // forgets the touch.
    nodes["menu"]->removeFromParent();
    h.touchUp(0, 10, 10);
    EXPECT_EQ(take(), (V{"dialogMenu:began0", "dialog:began0", "menu2:began0", "menu:began0"}));
    EXPECT_FALSE(d.isTouchDown(0));
}

// A handed-over touch goes to its new holder from the next event on (the
// move being dispatched reaches nobody twice); a hand-over from a listener
// not holding the touch, of a touch not down or to a listener not added
// changes nothing.
TEST_F(TouchDispatch, AHandedOverTouchGoesToItsNewHolderFromTheNextEvent) {
    claims = {"menu"};
    touch["menu"]->onMoved = [this](Touch* t) {
        log.push_back("menu:moved" + std::to_string(t->getId()));
        EXPECT_TRUE(d.handOverTouch(t->getId(), touch["menu"].get(), touch["layer"]));
    };
    h.touchDown(0, 10, 10);
    take();
    h.touchMove(0, 20, 10);
    h.touchMove(0, 30, 10);
    h.touchUp(0, 30, 10);
    EXPECT_EQ(take(), (V{"menu:moved0", "layer:moved0", "layer:ended0"}));

    h.touchDown(1, 10, 10);
    EXPECT_FALSE(d.handOverTouch(1, touch["menu2"].get(), touch["layer"]));   // not its touch
    EXPECT_FALSE(d.handOverTouch(2, touch["menu"].get(), touch["layer"]));    // not down
    EXPECT_FALSE(d.handOverTouch(1, touch["menu"].get(), TouchListener::create()));
    take();
    h.touchUp(1, 10, 10);
    EXPECT_EQ(take(), (V{"menu:ended1"}));
}

namespace {
struct KeyLayer : Layer {
    std::vector<std::string>* log;
    std::string name;
    std::function<void(int)> onRelease;
    static KeyLayer* make(std::vector<std::string>* log, const std::string& name) {
        auto* l = new KeyLayer();
        l->log = log;
        l->name = name;
        l->init();
        l->listenForKeys();
        l->autorelease();
        return l;
    }
    void onKeyPressed(int k) override { log->push_back(name + ":down" + std::to_string(k)); }
    void onKeyReleased(int k) override {
        log->push_back(name + ":up" + std::to_string(k));
        // Comes after the log line, so a test can change the scene while the key is still being
        // handed out.
        if (onRelease) onRelease(k);
    }
    void onAcceleration(const Acceleration& a) override { log->push_back(name + ":accel" + std::to_string(int(a.x))); }
};
} // namespace

TEST(KeyDispatch, EveryKeyboardListenerGetsEachKeyOnceTopmostFirst) {
    kvtest::Harness h;
    std::vector<std::string> log;
    Scene* s = Scene::create();
    KeyLayer* screen = KeyLayer::make(&log, "screen");
    s->addChild(screen, 0, 1);
    KeyLayer* panel = KeyLayer::make(&log, "panel");
    screen->addChild(panel, 9);
    h.run(s);
    // The screen's Back opens an exit dialog that listens for keys too: it
    // must not hear the release that opened it.
    screen->onRelease = [&](int) {
        // The release of key 41 below runs this again; the check keeps a second dialog from being
        // added.
        if (screen->getChildByName("exit")) return;
        screen->addChild(KeyLayer::make(&log, "exit"), 200, "exit");
    };
    // Sends a press and a release of key 6, so each layer logs two lines.
    h.back();
    EXPECT_EQ(log, (V{"panel:down6", "screen:down6", "panel:up6", "screen:up6"}));
    log.clear();
    h.keyRelease(41);
    // The dialog is at z 200 and the panel at z 9, so the dialog now hears keys first.
    EXPECT_EQ(log, (V{"exit:up41", "panel:up41", "screen:up41"}));

    log.clear();
    screen->listenForAcceleration();
    panel->listenForAcceleration();
    // Repeated calls return the same listener; a second one would log a single movement twice.
    EXPECT_EQ(screen->listenForAcceleration(), screen->listenForAcceleration());   // one listener
    h.accelerate(3, 0, 0);
    EXPECT_EQ(log, (V{"panel:accel3", "screen:accel3"}));
}

TEST(LayerInput, TheLayersTouchMethodsGetTheTouchInItsSpace) {
    kvtest::Harness h;
    struct Tapped : Layer {
        std::vector<Vec2> at;
        // Returning true claims the touch; without that the ended call would not arrive.
        bool onTouchBegan(Touch* t) override { at.push_back(convertTouchToNodeSpace(t)); return true; }
        void onTouchEnded(Touch* t) override { at.push_back(convertTouchToNodeSpace(t)); }
    };
    Scene* s = Scene::create();
    auto* l = new Tapped();
    l->init();
    // The layer's origin is at (100, 50), so the touch at (110, 60) becomes (10, 10) and the one
    // at (130, 70) becomes (30, 20).
    l->setPosition(100, 50);
    s->addChild(l, 0, 1);
    l->release();
    // Made before the scene runs; the listener takes part once the layer has entered.
    auto first = l->listenForTouches();
    EXPECT_EQ(l->listenForTouches(), first);
    EXPECT_TRUE(first->isSwallowTouches());
    h.run(s);
    h.touchDown(0, 110, 60);
    h.touchUp(0, 130, 70);
    ASSERT_EQ(l->at.size(), 2u);
    EXPECT_EQ(l->at[0], Vec2(10, 10));
    EXPECT_EQ(l->at[1], Vec2(30, 20));
}
