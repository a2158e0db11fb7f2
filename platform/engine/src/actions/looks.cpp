/*
 * Actions that change how a node looks or whether it is there: opacity, colour, visibility,
 * placing and removal. The timed ones note the node's state in startWithTarget and compute each
 * frame from that start and the progress, so rounding does not build up between frames. The
 * instant ones do their whole work in execute. Factories, clones and reversals return autoreleased
 * objects, and clones carry the settings, not the state of a run.
 */
#include <algorithm>
#include <cmath>

#include "eng/actions.h"
#include "eng/log.h"
#include "eng/node.h"

namespace eng {

namespace {

template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

uint8_t mix(uint8_t from, uint8_t to, float p) {
    // Worked in float because "to - from" may be negative and progress may overshoot under a back
    // or elastic curve. From 0 to 255, p = 0.5 gives 127.5, rounded to 128, and p = 1.2 gives 306,
    // clamped to 255 where a bare cast would not fit.
    const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * p;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

// --- FadeTo ----------------------------------------------------------------------------

FadeTo* FadeTo::create(float seconds, uint8_t opacity) {
    return autoreleased(new FadeTo(actionSeconds(seconds), opacity, Kind::To));
}
// Fades from whatever opacity the node has at the start, not from 0. The kind plays no part in the
// fade; it only tells reverse which opposite to build.
FadeTo* FadeTo::createIn(float seconds) { return autoreleased(new FadeTo(actionSeconds(seconds), 255, Kind::In)); }
FadeTo* FadeTo::createOut(float seconds) { return autoreleased(new FadeTo(actionSeconds(seconds), 0, Kind::Out)); }

void FadeTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Read at the start of the run rather than at creation, so earlier steps of a sequence are
    // taken into account.
    start_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (target_) target_->setOpacity(mix(start_, end_, progress));
}

FadeTo* FadeTo::clone() const { return autoreleased(new FadeTo(duration_, end_, kind_)); }

// In and Out have a known opposite end, 0 or 255. A plain fadeTo does not know before it runs
// which opacity it will leave, so there is nothing to go back to.
FadeTo* FadeTo::reverse() const {
    switch (kind_) {
    case Kind::In: return autoreleased(new FadeTo(duration_, 0, Kind::Out));
    case Kind::Out: return autoreleased(new FadeTo(duration_, 255, Kind::In));
    case Kind::To: break;
    }
    log("fadeTo: cannot be reversed; a copy runs instead");
    return clone();
}

// --- TintTo ----------------------------------------------------------------------------

TintTo* TintTo::create(float seconds, Color3B color) { return autoreleased(new TintTo(actionSeconds(seconds), color)); }

void TintTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float progress) {
    if (target_)
        target_->setColor(Color3B(mix(start_.r, end_.r, progress), mix(start_.g, end_.g, progress),
                                  mix(start_.b, end_.b, progress)));
}

TintTo* TintTo::clone() const { return autoreleased(new TintTo(duration_, end_)); }
TintTo* TintTo::reverse() const {
    log("tintTo: cannot be reversed; a copy runs instead");
    return clone();
}

// --- Blink -----------------------------------------------------------------------------

Blink* Blink::create(float seconds, int times) {
    if (times < 0) {
        logf("blink: %d times asked for; it does not blink", times);
        // Zero makes update return early, which also keeps it from dividing by zero when it works
        // out the slice.
        times = 0;
    }
    return autoreleased(new Blink(actionSeconds(seconds), times));
}

void Blink::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::update(float progress) {
    if (!target_ || times_ == 0) return;
    // Each of the `times` slices shows the first half hidden, the second shown.
    const float slice = 1.f / static_cast<float>(times_);
    // With 2 times a slice is 0.5: progress 0.1 is hidden, 0.3 shown, 0.6 hidden again. At
    // progress 1 the remainder is 0, which means hidden, so the final state comes from stop.
    const float within = std::fmod(progress, slice);
    target_->setVisible(within > slice / 2);
}

void Blink::stop() {
    // Puts back the visibility noted at the start, also when the blinking is cut short. Done ahead
    // of the base stop so that it does not depend on what that does with target_.
    if (target_) target_->setVisible(wasVisible_);
    TimedAction::stop();
}

Blink* Blink::clone() const { return autoreleased(new Blink(duration_, times_)); }
Blink* Blink::reverse() const { return clone(); }

// --- instant steps --------------------------------------------------------------------------

Show* Show::create() { return autoreleased(new Show()); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
// The opposite is a different class, hence the common base as return type.
InstantAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
InstantAction* Hide::reverse() const { return Show::create(); }

Place* Place::create(Vec2 position) { return autoreleased(new Place(position)); }
void Place::execute() {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }
// Only the destination is stored, not where the node was, so the reverse places it there again.
Place* Place::reverse() const { return clone(); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
void RemoveSelf::execute() {
    // Keep this the last use of target_: leaving the parent may release the node.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
RemoveSelf* RemoveSelf::reverse() const { return clone(); }

namespace act {
FadeTo* fadeIn(float seconds) { return FadeTo::createIn(seconds); }
FadeTo* fadeOut(float seconds) { return FadeTo::createOut(seconds); }
FadeTo* fadeTo(float seconds, uint8_t opacity) { return FadeTo::create(seconds, opacity); }
TintTo* tintTo(float seconds, Color3B color) { return TintTo::create(seconds, color); }
Blink* blink(float seconds, int times) { return Blink::create(seconds, times); }
Show* show() { return Show::create(); }
Hide* hide() { return Hide::create(); }
Place* place(Vec2 position) { return Place::create(position); }
RemoveSelf* removeSelf(bool cleanup) { return RemoveSelf::create(cleanup); }
} // namespace act

} // namespace eng
