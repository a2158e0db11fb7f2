#pragma once
// The director: the view, the scene stack and the frame loop.
//
// tick() runs one frame of the animation interval (1/60 s unless set):
//   (1) input: delivered between frames (see event_dispatcher.h)
//   (2) ActionManager::update(dt)
//   (3) per-frame updates          (4) interval timers
//   (5) MainQueue::drain()         (6) a pending scene change
//   (7) AutoreleasePool::drain()
// Game time accumulates in double; the first tick is frame 1. The frame
// clock is set at the start of the tick, so records made during frame n
// carry frame n and its time.
//
// Scene changes asked for at any time take effect in step (6) of the next
// tick (never inside the call); of several asked before that, the last one
// wins. While a transition runs, a change asked for waits until it ends.
// A pushed-over scene is paused (actions, timers, listeners) until popped.
// Every applied change is journalled: ev "scene", op run/replace/push/pop,
// layer (class of the scene's main layer), transition none/fade/slide,
// duration.
#include <cstdint>
#include <memory>
#include <vector>

#include "eng/geometry.h"
#include "eng/view.h"

namespace eng {

class Scene;
class TransitionScene;

class Director {
public:
    static Director& instance();

    // --- view ---
    void setView(std::unique_ptr<View> view);
    void setView(View* view) { setView(std::unique_ptr<View>(view)); }
    View* getView() const { return view_.get(); }
    Size getWinSize() const;        // design units (the design size after the policy)
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // --- loop ---
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void stopAnimation() { animating_ = false; }   // ticks do nothing until started again
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }                  // ends the main loop for good
    bool isEnded() const { return ended_; }
    void tick();
    double time() const { return time_; }
    int64_t frame() const { return frame_; }
    bool isInTick() const { return inTick_; }

    // --- scenes ---
    // The first scene, at once (nothing runs yet). With a scene already
    // running it is a replace without transition.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* sceneOrTransition);
    void pushScene(Scene* sceneOrTransition);
    void popScene();
    // The top of the stack, or the transition while one runs.
    Scene* getRunningScene() const;
    bool isInTransition() const { return transition_ != nullptr; }
    TransitionScene* getTransition() const { return transition_; }
    size_t sceneCount() const { return stack_.size(); }
    const std::vector<Scene*>& sceneStack() const { return stack_; }
    bool hasPendingChange() const { return pending_.op != Op::None; }

    // Back to the state of a fresh process: scenes released, actions,
    // timers, listeners, main queue, pool, journal and clock cleared; the
    // view dropped; the loop running.
    void reset();

private:
    enum class Op { None, Replace, Push, Pop };
    struct Change {
        Op op = Op::None;
        Scene* scene = nullptr;   // retained (null for pop)
    };
    Director() = default;
    void request(Op op, Scene* scene);
    void applyPending();
    void startTransition(TransitionScene* t, Op op);
    void endTransition();
    void enter(Scene* s);
    void leave(Scene* s, bool cleanup);
    static void record(const char* op, Scene* scene, const TransitionScene* t);

    std::unique_ptr<View> view_;
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool inTick_ = false;
    double time_ = 0;
    int64_t frame_ = 0;

    std::vector<Scene*> stack_;            // retained
    TransitionScene* transition_ = nullptr;  // retained
    Op transitionOp_ = Op::None;
    int64_t transitionFrame_ = 0;          // the frame it started in
    Change pending_;
};

} // namespace eng
