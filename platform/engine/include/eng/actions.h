#pragma once
// The engine's actions and the factories that make them (namespace act).
// Every factory returns a new autoreleased action; durations are seconds.
//
// Composition:
//   sequence  - one after the other; the time a finished step leaves over
//               in a frame goes on into the next step.
//   together  - side by side; lasts as long as its longest member.
//   repeat    - its body n times; forever - endlessly.
// Relative motion (moveBy/moveTo, jumpBy/jumpTo, rotateBy) adds this
// frame's change to the node's current value, so a bob and a one-off move
// on one node combine. "To" actions read their start when their turn
// comes; their end is fixed when they are made.
#include <functional>
#include <initializer_list>
#include <vector>

#include "eng/action.h"
#include "eng/easing.h"
#include "eng/geometry.h"

namespace eng {

// ---------------------------------------------------------------------------
// Composites

class Sequence : public TimedAction {
public:
    static Sequence* create(std::vector<Action*> steps);
    ~Sequence() override;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    void startWithTarget(Node* target) override;
    void advanceTo(double t) override;
    bool advance(double t) override;
    bool stepFrame(double dt) override { return Sequence::advance(elapsed_ + dt); }
    bool isDone() const override { return current_ >= size_; }
    void stop() override;
    void update(float progress) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    size_t size() const { return size_; }

private:
    friend class RepeatForever;   // steps a sequence body's running step itself
    struct Step {
        Action* action;   // retained
        double begin;     // local start time
    };
    // Most sequences have two steps (a bob, a wait then a call): those keep
    // them in the object, so a frame reads no separate array.
    static constexpr size_t kInlineSteps = 2;
    explicit Sequence(std::vector<Action*> steps);
    bool stepEnded(double t);
    bool runSteps(double t);
    // The step that runs now, or null between steps and once done.
    const Step* running() const { return currentStarted_ && current_ < size_ ? &steps_[current_] : nullptr; }
    // What a frame reads comes first, next to the base.
    Step* steps_;   // inline_ or a heap array
    uint32_t current_ = 0;
    bool currentStarted_ = false;
    Step inline_[kInlineSteps];
    uint32_t size_;
};

class Together : public TimedAction {
public:
    static Together* create(std::vector<Action*> members);
    ~Together() override;
    void startWithTarget(Node* target) override;
    void advanceTo(double t) override;
    bool isDone() const override { return remaining_ == 0; }
    void stop() override;
    void update(float progress) override;
    Together* clone() const override;
    // Plays every member backwards so that they all end together.
    Together* reverse() const override;
    const std::vector<Action*>& members() const { return members_; }

private:
    explicit Together(std::vector<Action*> members);
    std::vector<Action*> members_;        // retained
    std::vector<TimedAction*> timed_;     // the same members as timed actions (null if endless)
    std::vector<unsigned char> done_;
    size_t remaining_ = 0;
};

class Repeat : public TimedAction {
public:
    static Repeat* create(Action* body, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void advanceTo(double t) override;
    bool advance(double t) override;
    bool stepFrame(double dt) override { return Repeat::advance(elapsed_ + dt); }
    bool isDone() const override { return count_ >= times_; }
    void stop() override;
    void update(float progress) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    unsigned times() const { return times_; }
    unsigned completed() const { return count_; }

private:
    Repeat(Action* body, unsigned times);
    Action* body_;   // retained
    double bodyDuration_;
    unsigned times_;
    unsigned count_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* body);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void advanceTo(double t) override;
    bool advance(double t) override;
    bool stepFrame(double dt) override { return RepeatForever::advance(elapsed_ + dt); }
    bool isDone() const override { return false; }
    void stop() override;
    double getDuration() const override { return kForever; }
    void prefetchFrame() const override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

private:
    explicit RepeatForever(Action* body);
    bool leafEnded(double t, double local);
    bool cycleEnded(double t);
    void findLeaf();
    // A frame advances the leaf alone: the running step of a sequence body
    // (the sequence is only visited when that step ends), else the body.
    // These come right after the base, in the lines the manager prefetches.
    Action* leaf_;
    double cycleStart_ = 0;
    double leafBegin_ = 0;           // the leaf's start within the cycle
    Sequence* leafOf_ = nullptr;     // the sequence whose step the leaf is, if it is one
    Action* body_;                   // retained
    Sequence* seq_;                  // body_ when it is a sequence, else null
};

// ---------------------------------------------------------------------------
// Waiting and calling

class Delay : public TimedAction {
public:
    static Delay* create(float seconds);
    // A computed duration, taken as it is.
    static Delay* createExact(double seconds);
    Delay* clone() const override;
    Delay* reverse() const override;

private:
    explicit Delay(double seconds) : TimedAction(seconds) {}
};

class Call : public InstantAction {
public:
    static Call* create(std::function<void()> fn);
    // The function receives the node the action runs on (the sender).
    static Call* createWithSender(std::function<void(Node*)> fn);
    void execute() override;
    Call* clone() const override;
    Call* reverse() const override;

private:
    Call() = default;
    std::function<void()> fn_;
    std::function<void(Node*)> withSender_;
};

// ---------------------------------------------------------------------------
// Motion

class MoveBy : public TimedAction {
public:
    static MoveBy* create(float seconds, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    // The offset the move makes (a MoveTo's is known once it has started).
    Vec2 delta() const { return delta_; }

protected:
    MoveBy(double seconds, Vec2 delta) : TimedAction(seconds), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;   // follows changes others make to the position
    Vec2 last_;    // the position this action set last
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, Vec2 end);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;   // not reversible: a copy

private:
    MoveTo(double seconds, Vec2 end) : MoveBy(seconds, Vec2()), end_(end) {}
    Vec2 end_;
};

class JumpBy : public TimedAction {
public:
    // Height above the straight line of each jump (negative dips below it).
    static JumpBy* create(float seconds, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy(double seconds, Vec2 delta, float height, int jumps);
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 last_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float seconds, Vec2 end, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override;   // not reversible: a copy

private:
    JumpTo(double seconds, Vec2 end, float height, int jumps) : JumpBy(seconds, Vec2(), height, jumps), end_(end) {}
    Vec2 end_;
};

class ScaleTo : public TimedAction {
public:
    static ScaleTo* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;   // not reversible: a copy

protected:
    ScaleTo(double seconds, float sx, float sy) : TimedAction(seconds), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float factor) { return create(seconds, factor, factor); }
    static ScaleBy* create(float seconds, float fx, float fy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

private:
    ScaleBy(double seconds, float fx, float fy) : ScaleTo(seconds, 1, 1), fx_(fx), fy_(fy) {}
    float fx_, fy_;
};

// Degrees, clockwise positive.
class RotateBy : public TimedAction {
public:
    static RotateBy* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    RotateBy(double seconds, float degrees) : TimedAction(seconds), delta_(degrees) {}
    float delta_;
    float start_ = 0, last_ = 0;
};

// Turns straight to the angle given (no wrapping to the shorter way).
class RotateTo : public TimedAction {
public:
    static RotateTo* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;   // not reversible: a copy

private:
    RotateTo(double seconds, float degrees) : TimedAction(seconds), end_(degrees) {}
    float end_;
    float start_ = 0;
};

// ---------------------------------------------------------------------------
// Looks

class FadeTo : public TimedAction {
public:
    static FadeTo* create(float seconds, uint8_t opacity);
    static FadeTo* createIn(float seconds);    // to 255
    static FadeTo* createOut(float seconds);   // to 0
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    FadeTo* clone() const override;
    // A fade in reverses to a fade out and back; a fade to a value is not
    // reversible (a copy).
    FadeTo* reverse() const override;

private:
    enum class Kind { To, In, Out };
    FadeTo(double seconds, uint8_t opacity, Kind kind) : TimedAction(seconds), end_(opacity), kind_(kind) {}
    uint8_t end_;
    Kind kind_;
    uint8_t start_ = 255;
};

class TintTo : public TimedAction {
public:
    static TintTo* create(float seconds, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    TintTo* clone() const override;
    TintTo* reverse() const override;   // not reversible: a copy

private:
    TintTo(double seconds, Color3B color) : TimedAction(seconds), end_(color) {}
    Color3B end_;
    Color3B start_;
};

// Hides and shows the node `times` times; when it ends or is stopped the
// node gets back the visibility it had at the start.
class Blink : public TimedAction {
public:
    static Blink* create(float seconds, int times);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

private:
    Blink(double seconds, int times) : TimedAction(seconds), times_(times) {}
    int times_;
    bool wasVisible_ = true;
};

// ---------------------------------------------------------------------------
// Instant steps

class Show : public InstantAction {
public:
    static Show* create();
    void execute() override;
    Show* clone() const override;
    InstantAction* reverse() const override;   // a Hide
};

class Hide : public InstantAction {
public:
    static Hide* create();
    void execute() override;
    Hide* clone() const override;
    InstantAction* reverse() const override;   // a Show
};

class Place : public InstantAction {
public:
    static Place* create(Vec2 position);
    void execute() override;
    Place* clone() const override;
    Place* reverse() const override;   // a copy

private:
    explicit Place(Vec2 p) : position_(p) {}
    Vec2 position_;
};

// Removes the node from its parent (with cleanup unless asked otherwise).
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    void execute() override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;   // a copy

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

// ---------------------------------------------------------------------------
// Factories

namespace act {

Sequence* sequence(std::vector<Action*> steps);
template <class... More>
Sequence* sequence(Action* first, More*... more) { return sequence(std::vector<Action*>{first, more...}); }
Together* together(std::vector<Action*> members);
template <class... More>
Together* together(Action* first, More*... more) { return together(std::vector<Action*>{first, more...}); }
Repeat* repeat(Action* body, unsigned times);
RepeatForever* forever(Action* body);

Delay* delay(float seconds);
Call* call(std::function<void()> fn);
Call* callWithSender(std::function<void(Node*)> fn);

MoveBy* moveBy(float seconds, Vec2 delta);
MoveTo* moveTo(float seconds, Vec2 end);
JumpBy* jumpBy(float seconds, Vec2 delta, float height, int jumps);
JumpTo* jumpTo(float seconds, Vec2 end, float height, int jumps);
ScaleTo* scaleTo(float seconds, float scale);
ScaleTo* scaleTo(float seconds, float sx, float sy);
ScaleBy* scaleBy(float seconds, float factor);
ScaleBy* scaleBy(float seconds, float fx, float fy);
RotateBy* rotateBy(float seconds, float degrees);
RotateTo* rotateTo(float seconds, float degrees);

FadeTo* fadeIn(float seconds);
FadeTo* fadeOut(float seconds);
FadeTo* fadeTo(float seconds, uint8_t opacity);
TintTo* tintTo(float seconds, Color3B color);
Blink* blink(float seconds, int times);

Show* show();
Hide* hide();
Place* place(Vec2 position);
RemoveSelf* removeSelf(bool cleanup = true);

} // namespace act

} // namespace eng
