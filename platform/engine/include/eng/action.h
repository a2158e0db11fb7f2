#pragma once
// Actions: changes of a node spread over time (or done at once), run by the
// action manager in frame step (2).
//
// Time model. Every action keeps its own local time in double precision and
// is driven by advanceTo(t). A composite hands each member the exact local
// time of that member, so the time a finished step leaves over in a frame
// goes on into the next step (a "wait 0.075 s, turn" loop keeps its rate at
// 60 frames a second). A step is due when its local time reaches its end
// within kActionTimeTolerance, so 9 frames of 1/60 s are exactly 0.15 s.
//
// Ownership. Actions are reference counted; the factories hand them out
// autoreleased. Running one retains it; composites retain their members.
#include <limits>

#include "eng/ref.h"

namespace eng {

class Node;
class ActionManager;

inline constexpr double kActionTimeTolerance = 1e-6;
inline constexpr double kForever = std::numeric_limits<double>::infinity();

// Seconds given as float (as the game writes them) to the decimal value
// meant: 0.075f becomes 0.075, not 0.07500000298. Negative or not-a-number
// durations become 0 with a log line.
double actionSeconds(float seconds);

class Action : public Ref {
public:
    static constexpr int kNoTag = -1;

    // Binds the action to its node and resets it to its start; "to" actions
    // read their start values here, when their turn comes.
    virtual void startWithTarget(Node* target);
    // One frame: local time advances by dt.
    virtual void step(float dt);
    // One frame as the action manager runs it: step(dt), then whether the
    // action has ended. Actions that can tell both in one go override it.
    // dt is the frame's float step, widened once by the manager, and
    // positive (a frame of no time goes through advance()).
    virtual bool stepFrame(double dt);
    // Brings the action to local time t (seconds since its start).
    virtual void advanceTo(double t) = 0;
    // advanceTo(t), then whether the action has ended, in one call: how
    // composites drive their members. Actions that can tell both in one go
    // override it. Only for a started action (startWithTarget, not yet
    // stopped); the manager and the composites call it so.
    virtual bool advance(double t);
    virtual bool isDone() const = 0;
    // Called when the action finishes or is removed; unbinds the target.
    virtual void stop();
    // Both return new autoreleased actions.
    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    // Seconds; kForever for an endless action.
    virtual double getDuration() const = 0;
    // Asks the caches for what this action's next frame reads besides its
    // own first line (a composite: the member it runs). A hint only; the
    // action manager calls it some targets ahead on a long list.
    virtual void prefetchFrame() const {}

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    double getElapsed() const { return elapsed_; }
    // True while the action manager runs it (from runAction until it ends or
    // is stopped).
    bool isScheduled() const;

protected:
    Action() = default;

private:
    // First, so that it fills the padding at the end of Ref: what a frame
    // of a small action reads stays in one cache line (the manager keeps
    // its own bookkeeping of the actions it runs).
    int tag_ = kNoTag;

protected:
    Node* target_ = nullptr;
    double elapsed_ = 0;
};

// An action with a duration. Subclasses apply a progress value in update().
class TimedAction : public Action {
public:
    double getDuration() const override { return duration_; }
    void startWithTarget(Node* target) override;
    void advanceTo(double t) override;
    bool isDone() const override { return elapsed_ >= duration_ - kActionTimeTolerance; }

    // Applies progress p: 0 at the start, 1 at the end. Easings may pass
    // values a little outside [0, 1] (overshoot).
    virtual void update(float progress) { (void)progress; }

protected:
    explicit TimedAction(double seconds);
    // Progress at local time t: in [0, 1], and exactly 1 once the end is due.
    float progressAt(double t) const {
        if (t >= duration_ - kActionTimeTolerance) return 1.f;
        if (t <= 0) return 0.f;
        return static_cast<float>(t / duration_);
    }

    double duration_ = 0;
};

// An action of no duration that runs once each time its turn comes (also
// at the start or end of a sequence, inside "together" groups and once per
// turn of a repeat). The game derives its own instant actions from it and
// overrides execute(), clone() and reverse().
class InstantAction : public TimedAction {
public:
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    // The run hook.
    virtual void execute() {}

protected:
    InstantAction() : TimedAction(0.0) {}

private:
    bool ran_ = false;
};

} // namespace eng
