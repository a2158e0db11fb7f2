#pragma once
// Two tiny actions built on the engine's action bases, so these tests do
// not depend on the action library's factories.
#include <functional>

#include "eng/action.h"

namespace kvtest {

// Runs a function once when its turn comes.
struct CallOnce : eng::InstantAction {
    std::function<void()> fn;
    static CallOnce* make(std::function<void()> f) {
        auto* a = new CallOnce();
        a->fn = std::move(f);
        a->autorelease();
        return a;
    }
    void execute() override { fn(); }
    eng::Action* clone() const override { return make(fn); }
    eng::Action* reverse() const override { return make(fn); }
};

// Counts the frames it is stepped in, for as long as it lasts.
struct FrameCounter : eng::TimedAction {
    int* count;
    FrameCounter(int* c, double seconds) : eng::TimedAction(seconds), count(c) {}
    static FrameCounter* make(int* c, double seconds = 1000) {
        auto* a = new FrameCounter(c, seconds);
        a->autorelease();
        return a;
    }
    void update(float) override { ++*count; }
    eng::Action* clone() const override { return make(count, duration_); }
    eng::Action* reverse() const override { return make(count, duration_); }
};

} // namespace kvtest
