#pragma once
// Scene transitions. Handed to Director::replaceScene / pushScene in place
// of the scene itself. While one runs it is the running scene (it has no
// children, so nothing finds the scene's tag-1 layer through it), input is
// dropped, the outgoing scene keeps running, and the incoming one has
// entered (its actions and timers run from the start of the transition).
#include "eng/scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    enum class Kind { Fade, SlideInFromTop };
    Kind kind() const { return kind_; }
    const char* kindName() const;             // "fade" or "slide"
    float duration() const { return duration_; }
    double elapsed() const { return elapsed_; }
    float progress() const;                   // 0 .. 1
    Scene* inScene() const { return in_; }
    Scene* outScene() const { return out_; }  // null until the transition starts
    bool isDone() const;

    // Director use: start against the scene going out, advance by dt.
    void start(Scene* outgoing);
    void advance(double dt);
    void finish();   // places the incoming scene where it rests

    // A fade: the outgoing scene darkening to black over the first half,
    // the incoming one coming out of it over the second. A slide: the
    // incoming scene over the outgoing one.
    void draw(Canvas& canvas) const override;

    ~TransitionScene() override;

protected:
    TransitionScene(Kind kind, float duration, Scene* in);
    void place();

private:
    Kind kind_;
    float duration_;
    double elapsed_ = 0;
    Scene* in_ = nullptr;    // retained
    Scene* out_ = nullptr;   // retained
    Vec2 rest_;              // where the incoming scene comes to rest
};

// Fades from the old scene to the new one over the duration.
class FadeTransition : public TransitionScene {
public:
    static FadeTransition* create(float duration, Scene* scene);   // autoreleased; null without a scene

private:
    FadeTransition(float d, Scene* s) : TransitionScene(Kind::Fade, d, s) {}
};

// The new scene slides in from above the window over the duration.
class SlideInTopTransition : public TransitionScene {
public:
    static SlideInTopTransition* create(float duration, Scene* scene);

private:
    SlideInTopTransition(float d, Scene* s) : TransitionScene(Kind::SlideInFromTop, d, s) {}
};

} // namespace eng
