#include <cmath>

#include "eng/actions.h"
#include "eng/log.h"
#include "eng/node.h"
#include "move_along.h"

namespace eng {

namespace {

template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// T is deduced from the caller's "this", so the copy comes back as that class's own pointer type
// and fits its reverse.
template <class T>
T* notReversible(const T* a, const char* what) {
    logf("%s: cannot be reversed; a copy runs instead", what);
    return a->clone();
}

// "To" actions land exactly on their end (start + (end - start) x 1 may not,
// in float).
float towards(float from, float to, float progress) { return progress == 1.f ? to : from + (to - from) * progress; }

} // namespace

// Relative motion keeps a start point that follows what others do to the
// node: before applying its own offset it adds whatever moved the node since
// its last frame. With nobody else moving the node, it ends exactly at
// start + delta; with a bob running too, both changes add up.

// --- MoveBy / MoveTo -------------------------------------------------------------------

MoveBy* MoveBy::create(float seconds, Vec2 delta) { return autoreleased(new MoveBy(actionSeconds(seconds), delta)); }

void MoveBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Setting both to the same position makes the first update find no outside movement.
    start_ = last_ = target->getPosition();
}

void MoveBy::update(float progress) { moveAlong(target_, start_, last_, delta_, progress); }

MoveBy* MoveBy::clone() const { return autoreleased(new MoveBy(duration_, delta_)); }
MoveBy* MoveBy::reverse() const { return autoreleased(new MoveBy(duration_, Vec2(-delta_.x, -delta_.y))); }

MoveTo* MoveTo::create(float seconds, Vec2 end) { return autoreleased(new MoveTo(actionSeconds(seconds), end)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, so the base call has to come first. From 3 to 10 the delta is 7, and
    // MoveBy::update does the rest.
    delta_ = end_ - start_;
}

MoveTo* MoveTo::clone() const { return autoreleased(new MoveTo(duration_, end_)); }
MoveTo* MoveTo::reverse() const { return notReversible(this, "moveTo"); }

// --- JumpBy / JumpTo -------------------------------------------------------------------

JumpBy::JumpBy(double seconds, Vec2 delta, float height, int jumps)
    : TimedAction(seconds), delta_(delta), height_(height), jumps_(jumps) {
    // With 0 jumps the fraction in update would stay 0 and the arc flat; a negative count would
    // run the jumps backwards.
    if (jumps_ < 1) {
        logf("jump: %d jumps asked for; one is made", jumps_);
        jumps_ = 1;
    }
}

JumpBy* JumpBy::create(float seconds, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(actionSeconds(seconds), delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = last_ = target->getPosition();
}

void JumpBy::update(float progress) {
    if (!target_) return;
    // f is the fraction within the current jump; the arc is 0 at both ends.
    const float along = progress * static_cast<float>(jumps_);
    // With 2 jumps, progress 0.75 gives along = 1.5 and f = 0.5, the top of the second jump. At
    // progress 1 along is 2 and f is 0, so the node ends on the ground.
    const float f = along - std::floor(along);
    // 4f(1 - f) is 1 at f = 0.5, which makes height_ the exact peak; at f = 0.25 the arc is at
    // 0.75 of it.
    const float arc = height_ * 4.f * f * (1.f - f);
    start_ += target_->getPosition() - last_;
    // The arc goes into last_ but not into start_. Left out of last_, it would be counted as
    // outside movement and pile up frame by frame.
    last_ = Vec2(start_.x + delta_.x * progress, start_.y + delta_.y * progress + arc);
    target_->setPosition(last_);
}

JumpBy* JumpBy::clone() const { return autoreleased(new JumpBy(duration_, delta_, height_, jumps_)); }
JumpBy* JumpBy::reverse() const {
    // Only the path is negated. The height keeps its sign, so the way back is still a jump in the
    // same direction.
    return autoreleased(new JumpBy(duration_, Vec2(-delta_.x, -delta_.y), height_, jumps_));
}

JumpTo* JumpTo::create(float seconds, Vec2 end, float height, int jumps) {
    return autoreleased(new JumpTo(actionSeconds(seconds), end, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // As in MoveTo, the distance is known only once the base has read the node's position.
    delta_ = end_ - start_;
}

JumpTo* JumpTo::clone() const { return autoreleased(new JumpTo(duration_, end_, height_, jumps_)); }
JumpTo* JumpTo::reverse() const { return notReversible(this, "jumpTo"); }

// --- ScaleTo / ScaleBy ---------------------------------------------------------------------

ScaleTo* ScaleTo::create(float seconds, float sx, float sy) {
    return autoreleased(new ScaleTo(actionSeconds(seconds), sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (!target_) return;
    // Progress beyond 1 extrapolates: from 1 to 2, an overshoot to 1.1 gives a scale of 2.1 before
    // it settles on exactly 2.
    target_->setScaleX(towards(startX_, endX_, progress));
    target_->setScaleY(towards(startY_, endY_, progress));
}

ScaleTo* ScaleTo::clone() const { return autoreleased(new ScaleTo(duration_, endX_, endY_)); }
ScaleTo* ScaleTo::reverse() const { return notReversible(this, "scaleTo"); }

ScaleBy* ScaleBy::create(float seconds, float fx, float fy) {
    return autoreleased(new ScaleBy(actionSeconds(seconds), fx, fy));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end depends on the scale found at the start: 2 with a factor of 1.5 ends at 3. It is
    // worked out anew on each start, and ScaleTo::update then uses it.
    endX_ = startX_ * fx_;
    endY_ = startY_ * fy_;
}

ScaleBy* ScaleBy::clone() const { return autoreleased(new ScaleBy(duration_, fx_, fy_)); }
ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no inverse, as 1 / 0 is infinite in float. Otherwise the factors are
    // inverted: 4 becomes 0.25, which takes a node scaled from 2 to 8 back to 2.
    if (fx_ == 0.f || fy_ == 0.f) return notReversible(this, "scaleBy by 0");
    return autoreleased(new ScaleBy(duration_, 1.f / fx_, 1.f / fy_));
}

// --- RotateBy / RotateTo ---------------------------------------------------------------------

RotateBy* RotateBy::create(float seconds, float degrees) {
    return autoreleased(new RotateBy(actionSeconds(seconds), degrees));
}

void RotateBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = last_ = target->getRotation();
}

void RotateBy::update(float progress) {
    if (!target_) return;
    // The same bookkeeping as in MoveBy, in degrees. Nothing is wrapped at 360, so a delta of 720
    // makes two full turns.
    start_ += target_->getRotation() - last_;
    last_ = start_ + delta_ * progress;
    target_->setRotation(last_);
}

RotateBy* RotateBy::clone() const { return autoreleased(new RotateBy(duration_, delta_)); }
RotateBy* RotateBy::reverse() const { return autoreleased(new RotateBy(duration_, -delta_)); }

RotateTo* RotateTo::create(float seconds, float degrees) {
    return autoreleased(new RotateTo(actionSeconds(seconds), degrees));
}

void RotateTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float progress) {
    // Goes straight from one number to the other and does not look for the shorter way round: from
    // 350 to 10 it turns back through 340 degrees.
    if (target_) target_->setRotation(towards(start_, end_, progress));
}

RotateTo* RotateTo::clone() const { return autoreleased(new RotateTo(duration_, end_)); }
RotateTo* RotateTo::reverse() const { return notReversible(this, "rotateTo"); }

namespace act {
MoveBy* moveBy(float seconds, Vec2 delta) { return MoveBy::create(seconds, delta); }
MoveTo* moveTo(float seconds, Vec2 end) { return MoveTo::create(seconds, end); }
JumpBy* jumpBy(float seconds, Vec2 delta, float height, int jumps) { return JumpBy::create(seconds, delta, height, jumps); }
JumpTo* jumpTo(float seconds, Vec2 end, float height, int jumps) { return JumpTo::create(seconds, end, height, jumps); }
ScaleTo* scaleTo(float seconds, float scale) { return ScaleTo::create(seconds, scale); }
ScaleTo* scaleTo(float seconds, float sx, float sy) { return ScaleTo::create(seconds, sx, sy); }
ScaleBy* scaleBy(float seconds, float factor) { return ScaleBy::create(seconds, factor); }
ScaleBy* scaleBy(float seconds, float fx, float fy) { return ScaleBy::create(seconds, fx, fy); }
RotateBy* rotateBy(float seconds, float degrees) { return RotateBy::create(seconds, degrees); }
RotateTo* rotateTo(float seconds, float degrees) { return RotateTo::create(seconds, degrees); }
} // namespace act

} // namespace eng
