/*
 * Checks the order of the steps within a frame and the moment at which scene changes take effect.
 * A screen here is a Scene with one ScreenLayer that counts the touches, keys and timer calls
 * reaching it, which shows whether that scene is live. A replace, push or pop is noted when asked
 * and carried out late in the frame, after actions, updates, timers and queued work. The journal's
 * scene records then tell which operation ran, on which layer and in which frame.
 */
#include <gtest/gtest.h>

#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/layer.h"
#include "eng/main_queue.h"
#include "eng/scene.h"
#include "eng/transition.h"
#include "harness.h"
#include "stand_in_actions.h"

using namespace eng;
using kvtest::CallOnce;
using kvtest::FrameCounter;

namespace {

// A screen layer that counts what reaches it.
struct ScreenLayer : Layer {
    std::string name;
    int touches = 0, keys = 0, ticks = 0, timer = 0;
    static ScreenLayer* make(const std::string& n) {
        auto* l = new ScreenLayer();
        l->name = n;
        l->init();
        l->listenForTouches();
        l->listenForKeys();
        l->schedule([l](float) { ++l->timer; }, 0.1f, "timer");
        // The pool gives up this reference at the end of a frame, so the caller must add the layer
        // to a parent before then.
        l->autorelease();
        return l;
    }
    std::string className() const override { return name; }
    bool onTouchBegan(Touch*) override { return ++touches, true; }
    void onKeyReleased(int) override { ++keys; }
};

struct Screen {
    Scene* scene;
    ScreenLayer* layer;
};

// Puts the layer under tag 1, the tag runningLayer() looks up.
Screen screen(const std::string& name) {
    Scene* s = Scene::create();
    ScreenLayer* l = ScreenLayer::make(name);
    s->addChild(l, 0, 1);
    return {s, l};
}

// Gives null when no scene runs, and also during a transition, whose scene has no child with tag
// 1.
ScreenLayer* runningLayer() {
    Scene* s = Director::instance().getRunningScene();
    return s ? dynamic_cast<ScreenLayer*>(s->getChildByTag(1)) : nullptr;
}

// Joins the scene records as "op:layer:transition@frame" with a space after each, the last
// included, as in "run:LayerA:none@0 ".
std::string sceneLog(const kvtest::Harness& h) {
    std::string out;
    for (auto& r : h.journal("scene"))
        out += r.str("op") + ":" + r.str("layer") + ":" + r.str("transition") + "@" + std::to_string(r.frame) + " ";
    return out;
}

} // namespace

TEST(Frame, StepsRunInTheirFixedOrder) {
    kvtest::Harness h;
    std::vector<std::string> order;
    struct Entering : Scene {
        std::vector<std::string>* order;
        void onEnter() override { Scene::onEnter(); order->push_back("scene change"); }
    };
    struct Freed : Ref {
        std::vector<std::string>* order;
        ~Freed() override { order->push_back("pool"); }
    };
    struct Updating : Layer {
        std::vector<std::string>* order;
        void update(float) override { order->push_back("update"); }
    };
    Screen a = screen("A");
    h.run(a.scene);
    auto* up = new Updating();
    up->order = &order;
    a.scene->addChild(up);
    // The parent holds its own reference by now; this gives up the one from new, so the scene is
    // left as the owner.
    up->release();
    up->scheduleUpdate();
    // An interval of 0 fires in every frame, so one frame is enough to see the timer step.
    a.layer->schedule([&](float) { order.push_back("timer"); }, 0.0f, "every");
    auto* next = new Entering();
    next->order = &order;
    next->init();
    next->autorelease();
    // Actions come first in the frame, so this one can set off the later steps: it fills the pool,
    // queues a job and asks for a new scene, and each of those logs itself when its turn comes.
    a.layer->runAction(CallOnce::make([&] {
        order.push_back("action");
        auto* f = new Freed();
        f->order = &order;
        // The pool holds the last reference, so the destructor logs the moment the pool is
        // drained, after the scene change.
        f->autorelease();
        MainQueue::post([&] { order.push_back("queue"); });
        Director::instance().replaceScene(next);
    }));
    h.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update", "timer", "queue", "scene change", "pool"}));
    EXPECT_EQ(h.last("scene").frame, 1);
    EXPECT_DOUBLE_EQ(h.last("scene").t, 1.0 / 60);
}

TEST(Frame, ClockCountsFramesFromOneAndStopsWithTheLoop) {
    kvtest::Harness h;
    h.run(screen("A").scene);
    h.frames(9);
    EXPECT_EQ(h.frame(), 9);
    // Nine frames of 1/60 s make 0.15 s.
    EXPECT_NEAR(h.time(), 0.15, 1e-9);
    EXPECT_EQ(FrameClock::frame(), 9);

    Director::instance().stopAnimation();
    // Frames asked for while the loop is stopped are not counted, so the clock goes on from 9 to
    // 10 after the restart.
    h.frames(5);
    EXPECT_EQ(h.frame(), 9);
    Director::instance().startAnimation();
    h.frames(1);
    EXPECT_EQ(h.frame(), 10);

    Director::instance().end();
    h.frames(3);
    EXPECT_TRUE(Director::instance().isEnded());
    EXPECT_EQ(h.frame(), 10);
}

TEST(SceneChange, AReplaceShowsOnlyAfterTheFrameItWasAskedIn) {
    kvtest::Harness h;
    Screen a = screen("LayerA"), b = screen("LayerB"), c = screen("LayerC");
    h.run(a.scene);
    Scene* seenInStep5 = nullptr;
    a.layer->runAction(CallOnce::make([&] {
        Director::instance().replaceScene(c.scene);
        Director::instance().replaceScene(b.scene);   // the last one asked wins
        // Queued work runs later in this same frame but before the change, so it must still see
        // scene A.
        MainQueue::post([&] { seenInStep5 = Director::instance().getRunningScene(); });
        EXPECT_EQ(Director::instance().getRunningScene(), a.scene);
    }));
    h.frames(1);
    EXPECT_EQ(seenInStep5, a.scene);
    EXPECT_EQ(Director::instance().getRunningScene(), b.scene);
    EXPECT_EQ(sceneLog(h), "run:LayerA:none@0 replace:LayerB:none@1 ");
    EXPECT_EQ(h.last("scene").str("scene"), "eng::Scene");
    // A replace swaps the top scene and does not grow the stack.
    EXPECT_EQ(Director::instance().sceneCount(), 1u);
}

TEST(SceneChange, DuringAFadeNoInputReachesEitherSceneAndTheOldOneRunsOn) {
    kvtest::Harness h;
    Screen a = screen("LayerA");
    h.run(a.scene);
    int oldFrames = 0, newFrames = 0;
    // Added before the first frame, so this counts from frame 1.
    a.layer->runAction(FrameCounter::make(&oldFrames));
    h.frames(3);
    Screen b = screen("LayerB");
    b.layer->runAction(FrameCounter::make(&newFrames));   // starts when B enters
    Director::instance().replaceScene(FadeTransition::create(0.25f, b.scene));
    h.frames(1);   // frame 4: the fade starts

    // While the fade lasts the running scene is the transition itself, not A or B.
    auto* t = dynamic_cast<TransitionScene*>(Director::instance().getRunningScene());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getChildByTag(1), nullptr);   // nothing finds a screen layer during the fade
    EXPECT_EQ(h.last("scene").str("transition"), "fade");
    EXPECT_DOUBLE_EQ(h.last("scene").num("duration"), 0.25);
    EXPECT_EQ(h.findByClassName("LayerB"), b.layer);   // the harness still sees both trees

    // Covers frames 5 to 18. The fade began at the end of frame 4 and needs 15 frames (15/60 =
    // 0.25 s), so it must still be on after each of these.
    for (int i = 0; i < 14; ++i) {
        h.tap(500, 300);
        h.back();
        h.frames(1);
        ASSERT_TRUE(Director::instance().isInTransition()) << "frame " << h.frame();
    }
    EXPECT_EQ(a.layer->touches + a.layer->keys + b.layer->touches + b.layer->keys, 0);
    EXPECT_EQ(oldFrames, 18);   // frames 1 to 18: it ran through the fade
    EXPECT_GT(a.layer->timer, 1);
    // B entered at the end of frame 4, after that frame's actions had run, so its own actions
    // count frames 5 to 18.
    EXPECT_EQ(newFrames, 14);   // from the frame after B entered

    // The end of the fade drops the old scene; this reference keeps its layer alive for the checks
    // that follow.
    a.layer->retain();
    h.frames(1);   // 0.25 s after the start the fade is over
    EXPECT_EQ(Director::instance().getRunningScene(), b.scene);
    EXPECT_EQ(oldFrames, 19);
    EXPECT_EQ(a.layer->getNumberOfRunningActions(), 0u);   // the old scene was cleaned up
    EXPECT_FALSE(a.layer->isScheduled("timer"));
    a.layer->release();

    h.tap(500, 300);
    h.back();
    EXPECT_EQ(b.layer->touches, 1);
    EXPECT_EQ(b.layer->keys, 1);
}

TEST(SceneChange, AChangeAskedDuringATransitionWaitsForItsEnd) {
    kvtest::Harness h;
    Screen a = screen("LayerA"), b = screen("LayerB");
    h.run(a.scene);
    Director::instance().replaceScene(FadeTransition::create(0.25f, b.scene));
    // The fade starts in frame 1 and ends in frame 16. The 13 frames below reach frame 15, still
    // inside it, and one more ends it.
    h.frames(2);
    Screen c = screen("LayerC"), d = screen("LayerD");
    Director::instance().pushScene(c.scene);
    // The later request takes the place of the push, so C never shows and leaves no record.
    Director::instance().replaceScene(d.scene);
    h.frames(13);
    EXPECT_TRUE(Director::instance().isInTransition());
    h.frames(1);
    EXPECT_EQ(runningLayer(), d.layer);
    // D takes over in the very frame the fade ends, 16, with no frame in between.
    EXPECT_EQ(sceneLog(h), "run:LayerA:none@0 replace:LayerB:fade@1 replace:LayerD:none@16 ");
}

TEST(SceneChange, APushedOverScenePausesUntilThePop) {
    kvtest::Harness h;
    Screen a = screen("LayerA");
    h.run(a.scene);
    h.seconds(1);
    // The layer's timer has an interval of 0.1 s, so one second gives ten calls.
    EXPECT_EQ(a.layer->timer, 10);
    Screen b = screen("Interstitial");

    Director::instance().pushScene(SlideInTopTransition::create(0.25f, b.scene));
    h.frames(1);
    // The window is 768 high, so y = 768 puts the scene just above it; the slide brings it down to
    // 0.
    EXPECT_NEAR(b.scene->getPositionY(), 768, 1e-3);   // starts above the window
    h.frames(8);
    EXPECT_GT(b.scene->getPositionY(), 0);
    EXPECT_LT(b.scene->getPositionY(), 768);
    EXPECT_GT(a.layer->timer, 10);   // the scene below runs on during the slide
    // With the starting frame and the 8 before, this makes 16: one to start and 15 for the 0.25 s
    // slide.
    h.frames(7);
    ASSERT_EQ(Director::instance().getRunningScene(), b.scene);
    EXPECT_EQ(b.scene->getPosition(), Vec2(0, 0));

    int timerAtPush = a.layer->timer;
    h.seconds(5);
    EXPECT_EQ(a.layer->timer, timerAtPush);   // paused: its timers do not fire
    h.tap(100, 100);
    h.back();
    EXPECT_EQ(a.layer->touches + a.layer->keys, 0);
    EXPECT_EQ(b.layer->touches, 1);

    Director::instance().popScene();
    EXPECT_EQ(Director::instance().getRunningScene(), b.scene);   // still, until the frame ends
    h.frames(1);
    EXPECT_EQ(Director::instance().getRunningScene(), a.scene);
    h.seconds(1);
    // A full second holds ten intervals; one fewer is accepted because the pause may have caught
    // the timer partway through one.
    EXPECT_GE(a.layer->timer, timerAtPush + 9);
    h.back();
    EXPECT_EQ(a.layer->keys, 1);
    EXPECT_EQ(h.journal("scene").back().str("op"), "pop");
    EXPECT_EQ(h.journal("scene").back().str("layer"), "LayerA");
    // Record 0 is the first run, so record 1 is the push.
    EXPECT_EQ(h.journal("scene")[1].str("transition"), "slide");
}

TEST(SceneChange, PopWithNothingBelowIsIgnoredWithALogLine) {
    kvtest::Harness h;
    Screen a = screen("LayerA");
    h.run(a.scene);
    int cancelled = 0;
    // Asking again returns the listener the layer already has, so this hooks the one that claims
    // the touch below.
    a.layer->listenForTouches()->onCancelled = [&](Touch*) { ++cancelled; };
    h.touchDown(0, 10, 10);
    Director::instance().popScene();
    h.frames(1);
    EXPECT_EQ(Director::instance().getRunningScene(), a.scene);
    EXPECT_EQ(h.count("log"), 1u);
    // Nothing changed, so the finger held on the scene is still its own.
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(EventDispatcher::instance().isTouchDown(0));
}

TEST(SceneChange, ACallStepMayReplaceTheSceneAndRemoveItsOwnNode) {
    kvtest::Harness h;
    Screen a = screen("LayerA"), b = screen("LayerB");
    h.run(a.scene);
    Node* item = Node::create();
    a.layer->addChild(item);
    bool ran = false;
    item->runAction(CallOnce::make([&] {
        Director::instance().replaceScene(FadeTransition::create(0.25f, b.scene));
        // The node takes itself out of the tree from inside its own action. Node, action and
        // function must stay alive until the function returns, as it goes on to use item.
        item->removeFromParent();
        item->stopAllActions();
        ran = true;
    }));
    // One second is well past the 0.25 s fade, so B runs on its own by the end.
    h.seconds(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(runningLayer(), b.layer);
}

TEST(SceneChange, TouchesHeldDuringAChangeAreCancelledInTheirClaimer) {
    kvtest::Harness h;
    Screen a = screen("LayerA"), b = screen("LayerB");
    h.run(a.scene);
    int cancelled = 0;
    a.layer->listenForTouches()->onCancelled = [&](Touch*) { ++cancelled; };
    h.touchDown(0, 10, 10);
    // The finger is still down when the push is carried out at the end of the frame. Its claimer
    // is told once by a cancel and the dispatcher forgets the touch, unlike the ignored pop above,
    // which leaves it held.
    Director::instance().pushScene(b.scene);
    h.frames(1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(EventDispatcher::instance().isTouchDown(0));
}
