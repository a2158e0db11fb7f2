#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "eng/actions.h"
#include "eng/log.h"

namespace eng {

namespace {

template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// However many nulls the list holds, the message is logged once.
std::vector<Action*> withoutNulls(std::vector<Action*> list, const char* what) {
    if (std::find(list.begin(), list.end(), nullptr) != list.end()) {
        logf("%s: a missing step is left out", what);
        std::erase(list, nullptr);
    }
    return list;
}

// One endless step makes the whole sum infinite, which update later tests for.
double sumOf(const std::vector<Action*>& steps) {
    double d = 0;
    for (Action* a : steps) d += a->getDuration();
    return d;
}

double longestOf(const std::vector<Action*>& members) {
    double d = 0;
    for (Action* a : members) d = std::max(d, a->getDuration());
    return d;
}

// A body that cannot be left empty: a missing one becomes an empty wait.
Action* bodyOrWait(Action* body, const char* what) {
    if (body) return body;
    logf("%s: no body given; an empty wait is used", what);
    return Delay::create(0);
}

float clamp01(float p) { return std::clamp(p, 0.f, 1.f); }

} // namespace

// --- Sequence ----------------------------------------------------------------------

Sequence::Sequence(std::vector<Action*> steps)
    : TimedAction(sumOf(steps)),
      steps_(steps.size() <= kInlineSteps ? inline_ : new Step[steps.size()]),
      size_(static_cast<uint32_t>(steps.size())) {
    double at = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]->retain();
        steps_[i] = {steps[i], at};
        at += steps[i]->getDuration();
    }
}

Sequence* Sequence::create(std::vector<Action*> steps) {
    return autoreleased(new Sequence(withoutNulls(std::move(steps), "sequence")));
}

Sequence::~Sequence() {
    for (uint32_t i = 0; i < size_; ++i) steps_[i].action->release();
    if (steps_ != inline_) delete[] steps_;
}

void Sequence::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    // The first step's turn comes with the sequence's own start.
    if (size_ > 0) {
        steps_[0].action->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::advanceTo(double t) { advance(t); }

bool Sequence::advance(double t) {
    elapsed_ = t;
    // The common case, kept short: the running step goes on.
    if (currentStarted_) {
        const Step& s = steps_[current_];
        if (!s.action->advance(t - s.begin)) return false;
        return stepEnded(t);
    }
    return runSteps(t);
}

// The running step has ended at local time t.
bool Sequence::stepEnded(double t) {
    if (!target_) return isDone();   // stopped from inside the step: nothing further runs
    steps_[current_].action->stop();
    ++current_;
    currentStarted_ = false;
    return runSteps(t);
}

// Starts and runs the steps from the current one on, up to local time t.
bool Sequence::runSteps(double t) {
    while (current_ < size_) {
        const Step& s = steps_[current_];
        if (!currentStarted_) {
            s.action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // The step's own clock starts where the previous one ended, so the
        // time that one left over in this frame goes on here.
        const bool stepDone = s.action->advance(t - s.begin);
        if (!target_) return isDone();
        if (!stepDone) return false;
        s.action->stop();
        ++current_;
        currentStarted_ = false;
    }
    return true;
}

void Sequence::stop() {
    if (current_ < size_ && currentStarted_) steps_[current_].action->stop();
    currentStarted_ = false;
    TimedAction::stop();
}

void Sequence::update(float progress) {
    // Under an easing: the eased progress is a point in the sequence's time.
    if (std::isfinite(duration_)) advanceTo(clamp01(progress) * duration_);
}

Sequence* Sequence::clone() const {
    std::vector<Action*> copies;
    for (uint32_t i = 0; i < size_; ++i) copies.push_back(steps_[i].action->clone());
    return create(std::move(copies));
}

Sequence* Sequence::reverse() const {
    std::vector<Action*> back;
    for (uint32_t i = size_; i-- > 0;) back.push_back(steps_[i].action->reverse());
    return create(std::move(back));
}

// --- Together ----------------------------------------------------------------------

Together::Together(std::vector<Action*> members) : TimedAction(longestOf(members)), members_(std::move(members)) {
    // The parameter has been moved from by now, so the loop reads members_; the base class took
    // the longest duration before the move.
    for (Action* a : members_) {
        a->retain();
        // Same index as members_. Null marks a member that cannot follow a progress, being endless
        // or not a TimedAction.
        timed_.push_back(std::isfinite(a->getDuration()) ? dynamic_cast<TimedAction*>(a) : nullptr);
    }
    done_.assign(members_.size(), 0);
}

Together* Together::create(std::vector<Action*> members) {
    return autoreleased(new Together(withoutNulls(std::move(members), "together")));
}

Together::~Together() {
    for (Action* a : members_) a->release();
}

void Together::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    std::fill(done_.begin(), done_.end(), 0);
    remaining_ = members_.size();
    for (Action* a : members_) a->startWithTarget(target);
}

// Members share one start, so all get the same t. A shorter one is stopped as soon as it is done
// while the others run on.
void Together::advanceTo(double t) {
    elapsed_ = t;
    for (size_t i = 0; i < members_.size(); ++i) {
        if (done_[i]) continue;
        Action* m = members_[i];
        m->advanceTo(t);
        if (!target_) return;   // stopped from inside a member
        if (m->isDone()) {
            m->stop();
            done_[i] = 1;
            --remaining_;
        }
    }
}

void Together::stop() {
    for (size_t i = 0; i < members_.size(); ++i)
        if (!done_[i]) {
            // Marked before the call, so a stop that leads back here passes over this member.
            done_[i] = 1;
            members_[i]->stop();
        }
    remaining_ = 0;
    TimedAction::stop();
}

void Together::update(float progress) {
    // Under an easing: every member follows the eased time; shorter members
    // stay at their end once they reach it.
    if (!std::isfinite(duration_)) return;
    // No member is marked done here, so an easing that runs backwards can still move a shorter
    // member back from its end.
    for (size_t i = 0; i < members_.size(); ++i) {
        TimedAction* m = timed_[i];
        if (done_[i] || !m) continue;
        const double d = m->getDuration();
        float p = 1.f;
        // A member of almost no length goes straight to its end, which also avoids dividing by
        // zero.
        if (d > kActionTimeTolerance) {
            p = static_cast<float>(progress * duration_ / d);
            // In a 2 s group, a 0.5 s member gets 0.4 at progress 0.1 and is held at 1 from
            // progress 0.25. A member as long as the group is not capped, so an easing's overshoot
            // reaches it.
            if (d < duration_) p = std::min(p, 1.f);
        }
        m->update(p);
        if (!target_) return;
    }
}

Together* Together::clone() const {
    std::vector<Action*> copies;
    for (Action* a : members_) copies.push_back(a->clone());
    return create(std::move(copies));
}

Together* Together::reverse() const {
    std::vector<Action*> back;
    for (Action* a : members_) {
        const double gap = duration_ - a->getDuration();
        // In an endless group the gap is infinite or NaN, and no wait is added.
        if (std::isfinite(gap) && gap > kActionTimeTolerance) {
            back.push_back(Sequence::create({Delay::createExact(gap), a->reverse()}));
        } else {
            back.push_back(a->reverse());
        }
    }
    return create(std::move(back));
}

// --- Repeat ------------------------------------------------------------------------

Repeat::Repeat(Action* body, unsigned times)
    : TimedAction(times == 0 ? 0.0 : body->getDuration() * times),
      body_(body),
      bodyDuration_(body->getDuration()),
      times_(times) {
    body_->retain();
}

Repeat* Repeat::create(Action* body, unsigned times) {
    return autoreleased(new Repeat(bodyOrWait(body, "repeat"), times));
}

Repeat::~Repeat() { body_->release(); }

void Repeat::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    count_ = 0;
    if (times_ > 0) body_->startWithTarget(target);
}

void Repeat::advanceTo(double t) { advance(t); }

bool Repeat::advance(double t) {
    elapsed_ = t;
    while (count_ < times_) {
        const bool turnDone = body_->advance(t - bodyDuration_ * count_);
        if (!target_) return isDone();
        if (!turnDone) return false;
        body_->stop();
        if (++count_ < times_) body_->startWithTarget(target_);
    }
    return true;
}

void Repeat::stop() {
    if (count_ < times_ && body_->getTarget()) body_->stop();
    TimedAction::stop();
}

void Repeat::update(float progress) {
    if (std::isfinite(duration_)) advanceTo(clamp01(progress) * duration_);
}

Repeat* Repeat::clone() const { return create(body_->clone(), times_); }
Repeat* Repeat::reverse() const { return create(body_->reverse(), times_); }

// --- RepeatForever -------------------------------------------------------------------

RepeatForever::RepeatForever(Action* body)
    : leaf_(body), body_(body), seq_(typeid(*body) == typeid(Sequence) ? static_cast<Sequence*>(body) : nullptr) {
    body_->retain();
}

RepeatForever* RepeatForever::create(Action* body) {
    return autoreleased(new RepeatForever(bodyOrWait(body, "forever")));
}

RepeatForever::~RepeatForever() { body_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    cycleStart_ = 0;
    body_->startWithTarget(target);
    findLeaf();
}

// After the body changed step: the action the next frames advance, and
// where its clock starts.
void RepeatForever::findLeaf() {
    const Sequence::Step* s = seq_ ? seq_->running() : nullptr;
    leaf_ = s ? s->action : body_;
    leafBegin_ = s ? s->begin : 0;
    leafOf_ = s ? seq_ : nullptr;
}

void RepeatForever::prefetchFrame() const {
    __builtin_prefetch(leaf_);
    if (leafOf_) __builtin_prefetch(&leafOf_->elapsed_, 1);   // set every frame
}

void RepeatForever::advanceTo(double t) { advance(t); }

bool RepeatForever::advance(double t) {
    elapsed_ = t;
    // The common case, kept short: the running step goes on. It gets the
    // time its sequence would give it (local - 0 is local for a body).
    const double local = t - cycleStart_;
    if (leafOf_) leafOf_->elapsed_ = local;
    if (!leaf_->advance(local - leafBegin_)) return false;
    return leafEnded(t, local);
}

// The leaf has ended at time t (local: t within the cycle).
bool RepeatForever::leafEnded(double t, double local) {
    if (leafOf_) {
        // What the sequence does once its running step has ended.
        const bool cycleDone = leafOf_->stepEnded(local);
        if (!cycleDone) {
            findLeaf();
            return false;
        }
    }
    return cycleEnded(t);
}

// The body has ended at local time t: the next cycles start.
bool RepeatForever::cycleEnded(double t) {
    for (;;) {
        if (!target_) return false;
        body_->stop();
        const double d = body_->getDuration();
        body_->startWithTarget(target_);
        if (d <= kActionTimeTolerance) {
            // A body of no length runs once a frame, not endlessly within one.
            cycleStart_ = t;
            findLeaf();
            return false;
        }
        cycleStart_ += d;
        if (!body_->advance(t - cycleStart_)) {
            findLeaf();
            return false;
        }
    }
}

void RepeatForever::stop() {
    if (body_->getTarget()) body_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const { return create(body_->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(body_->reverse()); }

// --- Delay, Call ---------------------------------------------------------------------

Delay* Delay::create(float seconds) { return autoreleased(new Delay(actionSeconds(seconds))); }
// Takes a computed length as it is, without the float clean-up that create does.
Delay* Delay::createExact(double seconds) { return autoreleased(new Delay(seconds)); }
Delay* Delay::clone() const { return autoreleased(new Delay(duration_)); }
Delay* Delay::reverse() const { return clone(); }

Call* Call::create(std::function<void()> fn) {
    Call* c = new Call();
    c->fn_ = std::move(fn);
    return autoreleased(c);
}

Call* Call::createWithSender(std::function<void(Node*)> fn) {
    Call* c = new Call();
    c->withSender_ = std::move(fn);
    return autoreleased(c);
}

void Call::execute() {
    // The function may stop this very action (target_ is then cleared), or
    // remove the node; both stay alive until the end of the frame.
    Node* sender = target_;
    // With neither function set, the call does nothing.
    if (withSender_)
        withSender_(sender);
    else if (fn_)
        fn_();
}

Call* Call::clone() const {
    Call* c = new Call();
    c->fn_ = fn_;
    c->withSender_ = withSender_;
    return autoreleased(c);
}

// A function has no inverse, so the reverse calls it again.
Call* Call::reverse() const { return clone(); }

// --- factories ---------------------------------------------------------------------------

namespace act {
Sequence* sequence(std::vector<Action*> steps) { return Sequence::create(std::move(steps)); }
Together* together(std::vector<Action*> members) { return Together::create(std::move(members)); }
Repeat* repeat(Action* body, unsigned times) { return Repeat::create(body, times); }
RepeatForever* forever(Action* body) { return RepeatForever::create(body); }
Delay* delay(float seconds) { return Delay::create(seconds); }
Call* call(std::function<void()> fn) { return Call::create(std::move(fn)); }
Call* callWithSender(std::function<void(Node*)> fn) { return Call::createWithSender(std::move(fn)); }
} // namespace act

} // namespace eng
