#include "eng/action.h"

#include <charconv>
#include <cmath>

#include "eng/action_manager.h"
#include "eng/log.h"

namespace eng {

double actionSeconds(float seconds) {
    if (!(seconds >= 0.f)) {   // also catches NaN
        logf("action: duration %g is not valid; 0 is used", static_cast<double>(seconds));
        return 0.0;
    }
    if (std::isinf(seconds)) return kForever;
    // The shortest decimal that reads back as this float is the value the
    // author wrote; parsing it as double drops the float's rounding, so a
    // chain of 0.075 s steps keeps in line with frames of 1/60 s.
    // to_chars and from_chars ignore the C locale (a decimal comma).
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, seconds);
    double exact = static_cast<double>(seconds);
    if (written.ec == std::errc()) std::from_chars(buf, written.ptr, exact);
    return exact;
}

// --- Action --------------------------------------------------------------------

bool Action::isScheduled() const { return ActionManager::instance().isRunning(this); }

void Action::startWithTarget(Node* target) {
    target_ = target;
    elapsed_ = 0;
}

void Action::step(float dt) { advanceTo(elapsed_ + static_cast<double>(dt)); }

// dt is a float widened once, so this is step(dt) and isDone() in one
// virtual call.
bool Action::stepFrame(double dt) { return advance(elapsed_ + dt); }

bool Action::advance(double t) {
    advanceTo(t);
    return isDone();
}

void Action::stop() { target_ = nullptr; }

// --- TimedAction -------------------------------------------------------------------

TimedAction::TimedAction(double seconds) : duration_(seconds >= 0 ? seconds : 0) {}

void TimedAction::startWithTarget(Node* target) { Action::startWithTarget(target); }

void TimedAction::advanceTo(double t) {
    elapsed_ = t;
    update(progressAt(t));
}

// --- InstantAction -------------------------------------------------------------------

void InstantAction::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    ran_ = false;
}

void InstantAction::update(float) {
    if (ran_) return;
    ran_ = true;
    execute();
}

} // namespace eng
