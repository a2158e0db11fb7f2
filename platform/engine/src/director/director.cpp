/*
 * Drives the frame loop and keeps the stack of scenes. A tick moves a fixed-step clock, runs
 * actions, updates, timers and posted functions, and changes scenes after them. replaceScene,
 * pushScene and popScene just record a request, which applyPending later carries out directly or
 * through a transition that further ticks advance and end. The stack, the pending request and the
 * transition hold references to their scenes, and these are handed on or released as a change goes
 * through.
 */
#include "eng/director.h"

#include "eng/action_manager.h"
#include "eng/event_dispatcher.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "eng/main_queue.h"
#include "eng/ref.h"
#include "eng/scene.h"
#include "eng/scheduler.h"
#include "eng/transition.h"

namespace eng {

Director& Director::instance() {
    static Director d;
    return d;
}

void Director::setView(std::unique_ptr<View> view) { view_ = std::move(view); }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(); }
Size Director::getWinSizeInPixels() const { return view_ ? view_->getFrameSize() : Size(); }
Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0)) {
        log("Director: the frame interval must be positive; unchanged");
        return;
    }
    interval_ = seconds;
}

void Director::tick() {
    // inTick_ keeps a callback that calls tick from starting a frame inside the current one.
    if (ended_ || !animating_ || inTick_) return;
    inTick_ = true;
    ++frame_;
    time_ += interval_;
    FrameClock::set(time_, frame_);
    Scheduler& sched = Scheduler::instance();
    sched.setCurrentFrame(frame_);
    const float dt = static_cast<float>(interval_);

    // (1) input arrives between frames: nothing queued here.
    ActionManager::instance().update(dt);   // (2)
    sched.runUpdates(interval_, frame_);     // (3)
    sched.runTimers(interval_, frame_);      // (4)
    MainQueue::drain();                      // (5)
    // (6) a running transition moves on (from the frame after it started);
    // a change asked for meanwhile waits until it has ended.
    if (transition_ && transitionFrame_ < frame_) {
        transition_->advance(interval_);
        if (transition_->isDone()) endTransition();
    }
    // Tested after endTransition, so a request that waited for the transition is applied in the
    // same tick that ends it.
    if (!transition_ && pending_.op != Op::None) applyPending();
    AutoreleasePool::drain();                // (7)
    inTick_ = false;
}

// --- scenes -------------------------------------------------------------------

void Director::record(const char* op, Scene* scene, const TransitionScene* t) {
    Node* layer = scene ? scene->mainLayer() : nullptr;
    journal("scene", {{"op", std::string(op)},
                      {"layer", layer ? layer->className() : std::string()},
                      {"scene", scene ? scene->className() : std::string()},
                      {"transition", std::string(t ? t->kindName() : "none")},
                      {"duration", t ? static_cast<double>(t->duration()) : 0.0}});
}

void Director::enter(Scene* s) {
    s->onEnter();
    s->onEnterTransitionDidFinish();
}

// Without cleanup the scene is merely paused and can be entered again; that is how a push treats
// the scene it covers.
void Director::leave(Scene* s, bool cleanup) {
    if (s->isRunning()) {
        s->onExitTransitionDidStart();
        s->onExit();
    }
    if (cleanup) s->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: no scene given");
        return;
    }
    if (!stack_.empty() || transition_) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    // The first scene has nothing to change from, so a transition given here is unwrapped and its
    // inner scene starts directly.
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) scene = t->inScene();
    scene->retain();
    stack_.push_back(scene);
    record("run", scene, nullptr);
    // Happens at once instead of at the end of a tick, since there is no earlier scene whose
    // callbacks could still be running.
    enter(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: no scene given");
        return;
    }
    request(Op::Replace, scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: no scene given");
        return;
    }
    request(Op::Push, scene);
}

void Director::popScene() { request(Op::Pop, nullptr); }

// One request is kept, the latest: replaceScene(a) followed by pushScene(b) in one frame releases
// a and applies just the push. The new scene is retained before the old one is released, so asking
// twice for the same scene cannot free it in between.
void Director::request(Op op, Scene* scene) {
    if (scene) scene->retain();
    if (pending_.scene) pending_.scene->release();
    pending_ = {op, scene};
}

Scene* Director::getRunningScene() const {
    if (transition_) return transition_;
    return stack_.empty() ? nullptr : stack_.back();
}

void Director::applyPending() {
    // Emptied before any scene callback runs, so a request made by one of them is kept for a later
    // tick. The reference taken in request now belongs to c and must end up with the stack or the
    // transition, or be released.
    Change c = pending_;
    pending_ = {};
    auto* t = dynamic_cast<TransitionScene*>(c.scene);
    // A pop carries no scene, so refusing it leaves no reference to give back.
    if (c.op == Op::Pop && stack_.size() < 2) {
        log("Director::popScene: no scene below the running one; ignored");
        return;
    }
    if (t && !t->inScene()) {
        t->release();
        return;
    }
    // A claimer in the scene going away would wait for an end that never
    // comes. A change that is refused leaves held touches alone.
    EventDispatcher::instance().cancelAllTouches();

    if (c.op == Op::Pop) {
        Scene* top = stack_.back();
        stack_.pop_back();
        Scene* below = stack_.back();
        // Recorded before the exit and enter calls, so whatever those write to the journal comes
        // after the scene change itself.
        record("pop", below, nullptr);
        leave(top, true);
        top->release();
        enter(below);
        return;
    }

    if (t) {
        startTransition(t, c.op);   // takes over the reference
        return;
    }

    Scene* s = c.scene;
    // With no scene yet, a replace or a push acts as a first run: there is nothing to leave.
    if (stack_.empty()) {
        stack_.push_back(s);
        record(c.op == Op::Push ? "push" : "replace", s, nullptr);
        enter(s);
        return;
    }
    Scene* top = stack_.back();
    if (c.op == Op::Replace) {
        // The new scene takes the slot first, so getRunningScene already returns it while the old
        // one runs its exit callbacks.
        stack_.back() = s;
        record("replace", s, nullptr);
        leave(top, true);
        top->release();
    } else {
        stack_.push_back(s);
        record("push", s, nullptr);
        leave(top, false);   // paused until popped
    }
    enter(s);
}

// The stack stays unchanged until endTransition; meanwhile the incoming scene is kept alive by the
// transition.
void Director::startTransition(TransitionScene* t, Op op) {
    transition_ = t;
    transitionOp_ = op;
    // Lets tick hold back the first step: a transition started in frame 10 first advances in frame
    // 11.
    transitionFrame_ = frame_;
    Scene* out = stack_.empty() ? nullptr : stack_.back();
    // Comes before the enter calls, so a sliding scene is already at its starting position when
    // its onEnter runs.
    t->start(out);
    record(op == Op::Push ? "push" : "replace", t->inScene(), t);
    t->onEnter();
    if (out) out->onExitTransitionDidStart();
    // The incoming scene's actions and timers run from the next frame on.
    t->inScene()->onEnter();
}

void Director::endTransition() {
    TransitionScene* t = transition_;
    // Cleared before the callbacks below, so getRunningScene goes back to reading the stack.
    transition_ = nullptr;
    t->finish();
    Scene* in = t->inScene();
    Scene* out = t->outScene();
    // This reference is for the stack; the transition's own one goes away when the transition is
    // destroyed.
    in->retain();
    if (!out) {
        stack_.push_back(in);
    } else if (transitionOp_ == Op::Replace) {
        stack_.back() = in;
        if (out->isRunning()) out->onExit();
        out->cleanup();
        out->release();   // the stack's reference
    } else {
        if (out->isRunning()) out->onExit();   // paused until popped
        stack_.push_back(in);
    }
    // The stack is settled by now, so the incoming scene finds itself on top of it.
    in->onEnterTransitionDidFinish();
    t->onExit();
    t->cleanup();
    t->release();
}

// Works in a fixed order: scenes are left first, then the managers are cleared, and the references
// are released after that, so the scenes are still alive while the managers let go of their nodes.
void Director::reset() {
    std::vector<Scene*> scenes = stack_;
    // Emptied before the exit callbacks, which therefore see no running scene.
    stack_.clear();
    TransitionScene* t = transition_;
    transition_ = nullptr;
    if (t) {
        if (Scene* in = t->inScene()) leave(in, true);
        leave(t, true);
    }
    for (Scene* s : scenes) leave(s, true);
    ActionManager::instance().clear();
    Scheduler::instance().clear();
    EventDispatcher::instance().clear();
    if (t) t->release();
    for (Scene* s : scenes) s->release();
    // The exit callbacks above may have asked for another scene; it is dropped without being
    // entered.
    if (pending_.scene) pending_.scene->release();
    pending_ = {};
    MainQueue::clear();
    // Objects freed by one drain may autorelease others, hence the repeats; the cap of 8 ends the
    // loop even if the pool keeps refilling.
    for (int i = 0; i < 8 && AutoreleasePool::size() > 0; ++i) AutoreleasePool::drain();
    Journal::instance().clear();
    view_.reset();
    interval_ = 1.0 / 60.0;
    displayStats_ = false;
    animating_ = true;
    ended_ = false;
    inTick_ = false;
    time_ = 0;
    frame_ = 0;
    transitionOp_ = Op::None;
    transitionFrame_ = 0;
    FrameClock::set(0, 0);
}

} // namespace eng
