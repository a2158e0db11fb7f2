#include "eng/easing.h"

#include <cmath>
#include <typeinfo>

#include "eng/actions.h"
#include "eng/log.h"
#include "move_along.h"

namespace eng {

namespace ease {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;   // about a 10 % overshoot

float validPeriod(float p) { return p > 0.f ? p : 0.3f; }
float validRate(float r) { return r > 0.f ? r : 2.f; }
} // namespace

// Every curve pins its ends: the formulas alone miss 0 and 1 by a rounding
// (cosine of a float pi/2) or by design (elastic's last swing).
#define EASE_ENDS(t)          \
    if (!((t) > 0.f)) return 0.f; \
    if ((t) >= 1.f) return 1.f

namespace {
// sin(pi u) / 2 for |u| <= 1/2, in double (error below 4e-9), rounded to
// float by the caller. The sine curves run for every eased node in every
// frame: this costs a third of the library's float sine or cosine, and it
// is more exact than those near the curves' ends, where they take the
// difference of two numbers close to 1.
double halfSinPi(double u) {
    // A near-minimax fit of sin(z) / z in z^2 on |z| <= pi/2, with z = pi u
    // and the factor 1/2 folded into the coefficients.
    const double u2 = u * u;
    return u * (1.5707963200386017 +
                u2 * (-2.58385503833417 + u2 * (1.2750386932646616 + u2 * (-0.2991452056427798 + u2 * 0.03882795613974854))));
}
} // namespace

float sineIn(float t) {
    EASE_ENDS(t);
    return static_cast<float>(1 - 2 * halfSinPi(0.5 - 0.5 * t));   // 1 - cos(t pi/2)
}

float sineOut(float t) {
    EASE_ENDS(t);
    return static_cast<float>(2 * halfSinPi(0.5 * t));   // sin(t pi/2)
}

float sineInOut(float t) {
    EASE_ENDS(t);
    return static_cast<float>(0.5 - halfSinPi(0.5 - t));   // (1 - cos(t pi)) / 2
}

float backIn(float t) {
    EASE_ENDS(t);
    return t * t * ((kBack + 1.f) * t - kBack);
}

float backOut(float t) {
    EASE_ENDS(t);
    t -= 1.f;
    return t * t * ((kBack + 1.f) * t + kBack) + 1.f;
}

float backInOut(float t) {
    EASE_ENDS(t);
    const float s = kBack * 1.525f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * (t * t * ((s + 1.f) * t - s));
    t -= 2.f;
    return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}

float bounceOut(float t) {
    EASE_ENDS(t);
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    EASE_ENDS(t);
    return 1.f - bounceOut(1.f - t);
}

float bounceInOut(float t) {
    EASE_ENDS(t);
    if (t < 0.5f) return 0.5f * bounceIn(t * 2.f);
    return 0.5f * bounceOut(t * 2.f - 1.f) + 0.5f;
}

float elasticIn(float t, float period) {
    EASE_ENDS(t);
    const float p = validPeriod(period);
    const float s = p / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / p);
}

float elasticOut(float t, float period) {
    EASE_ENDS(t);
    const float p = validPeriod(period);
    const float s = p / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
}

float elasticInOut(float t, float period) {
    EASE_ENDS(t);
    const float p = validPeriod(period);
    const float s = p / 4.f;
    t = t * 2.f - 1.f;
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / p);
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / p) * 0.5f + 1.f;
}

float in(float t, float rate) {
    EASE_ENDS(t);
    return std::pow(t, validRate(rate));
}

float out(float t, float rate) {
    EASE_ENDS(t);
    return 1.f - std::pow(1.f - t, validRate(rate));
}

float inOut(float t, float rate) {
    EASE_ENDS(t);
    const float r = validRate(rate);
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, r);
    return 1.f - 0.5f * std::pow(2.f - t, r);
}

#undef EASE_ENDS

namespace {
using Fn = float (*)(float, float);

float linear(float t, float) { return t <= 0.f ? 0.f : (t >= 1.f ? 1.f : t); }
template <float (*F)(float)>
float plain(float t, float) { return F(t); }

// Calls visit.operator()<F>() with the curve of e as F, so that a caller
// can build code with the curve inlined.
template <class Visit>
auto withCurve(Easing e, Visit visit) {
    switch (e) {
    case Easing::Linear: return visit.template operator()<linear>();
    case Easing::SineIn: return visit.template operator()<plain<sineIn>>();
    case Easing::SineOut: return visit.template operator()<plain<sineOut>>();
    case Easing::SineInOut: return visit.template operator()<plain<sineInOut>>();
    case Easing::BackIn: return visit.template operator()<plain<backIn>>();
    case Easing::BackOut: return visit.template operator()<plain<backOut>>();
    case Easing::BackInOut: return visit.template operator()<plain<backInOut>>();
    case Easing::BounceIn: return visit.template operator()<plain<bounceIn>>();
    case Easing::BounceOut: return visit.template operator()<plain<bounceOut>>();
    case Easing::BounceInOut: return visit.template operator()<plain<bounceInOut>>();
    case Easing::ElasticIn: return visit.template operator()<elasticIn>();
    case Easing::ElasticOut: return visit.template operator()<elasticOut>();
    case Easing::ElasticInOut: return visit.template operator()<elasticInOut>();
    case Easing::In: return visit.template operator()<in>();
    case Easing::Out: return visit.template operator()<out>();
    case Easing::InOut: return visit.template operator()<inOut>();
    }
    return visit.template operator()<linear>();
}

Fn curveOf(Easing e) {
    return withCurve(e, []<Fn F>() { return F; });
}
} // namespace

float apply(Easing e, float t, float param) { return curveOf(e)(t, param); }

Easing reversed(Easing e) {
    switch (e) {
    case Easing::SineIn: return Easing::SineOut;
    case Easing::SineOut: return Easing::SineIn;
    case Easing::BackIn: return Easing::BackOut;
    case Easing::BackOut: return Easing::BackIn;
    case Easing::BounceIn: return Easing::BounceOut;
    case Easing::BounceOut: return Easing::BounceIn;
    case Easing::ElasticIn: return Easing::ElasticOut;
    case Easing::ElasticOut: return Easing::ElasticIn;
    case Easing::In: return Easing::Out;
    case Easing::Out: return Easing::In;
    default: return e;   // the in-out curves are their own mirror
    }
}

const char* name(Easing e) {
    switch (e) {
    case Easing::Linear: return "linear";
    case Easing::SineIn: return "sine-in";
    case Easing::SineOut: return "sine-out";
    case Easing::SineInOut: return "sine-in-out";
    case Easing::BackIn: return "back-in";
    case Easing::BackOut: return "back-out";
    case Easing::BackInOut: return "back-in-out";
    case Easing::BounceIn: return "bounce-in";
    case Easing::BounceOut: return "bounce-out";
    case Easing::BounceInOut: return "bounce-in-out";
    case Easing::ElasticIn: return "elastic-in";
    case Easing::ElasticOut: return "elastic-out";
    case Easing::ElasticInOut: return "elastic-in-out";
    case Easing::In: return "in";
    case Easing::Out: return "out";
    case Easing::InOut: return "in-out";
    }
    return "?";
}

} // namespace ease

// --- Eased -------------------------------------------------------------------------------

Eased::Eased(Easing curve, TimedAction* inner, float param)
    : TimedAction(inner->getDuration()),
      inner_(inner),
      // Only the classes whose update() is moveAlong(), not subclasses of theirs.
      move_(typeid(*inner) == typeid(MoveBy) || typeid(*inner) == typeid(MoveTo) ? static_cast<MoveBy*>(inner)
                                                                                   : nullptr),
      curve_(curve),
      param_(param),
      fn_(ease::curveOf(curve)),
      passThrough_(!std::isfinite(inner->getDuration())) {
    if (passThrough_)
        frame_ = frameEndless;
    else if (move_)
        frame_ = ease::withCurve(curve, []<ease::Fn F>() { return &frameAlong<F, true>; });
    else
        frame_ = ease::withCurve(curve, []<ease::Fn F>() { return &frameAlong<F, false>; });
    inner_->retain();
    if (passThrough_) logf("%s: an endless action cannot be eased; it runs unchanged", ease::name(curve));
}

Eased* Eased::create(Easing curve, TimedAction* inner, float param) {
    if (!inner) {
        logf("%s: no action to ease; an empty wait is used", ease::name(curve));
        inner = Delay::create(0);
    }
    Eased* e = new Eased(curve, inner, param);
    e->autorelease();
    return e;
}

Eased::~Eased() { inner_->release(); }

void Eased::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

inline void Eased::applyToInner(float eased) {
    if (move_)
        move_->moveAlong(eased);
    else
        inner_->update(eased);
}

void Eased::advanceTo(double t) {
    elapsed_ = t;
    if (passThrough_)
        inner_->advanceTo(t);
    else
        applyToInner(fn_(progressAt(t), param_));
}

// The manager's frame: what step() and isDone() do, with the curve and a
// plain move inlined (one such function per curve).
template <float (*Curve)(float, float), bool Move>
bool Eased::frameAlong(Eased& e, double dt) {
    const double t = e.elapsed_ + dt;
    e.elapsed_ = t;
    // progressAt(t) without its test for t <= 0: every curve maps that to 0.
    const double due = e.duration_ - kActionTimeTolerance;
    const float eased = Curve(t >= due ? 1.f : static_cast<float>(t / e.duration_), e.param_);
    if constexpr (Move)
        static_cast<MoveBy*>(e.inner_)->moveAlong(eased);
    else
        e.inner_->update(eased);
    return e.elapsed_ >= due;   // isDone(); a step may have restarted the action
}

bool Eased::frameEndless(Eased& e, double dt) {
    e.advanceTo(e.elapsed_ + dt);
    return e.inner_->isDone();
}

bool Eased::stepFrame(double dt) { return frame_(*this, dt); }

bool Eased::isDone() const { return passThrough_ ? inner_->isDone() : TimedAction::isDone(); }

void Eased::stop() {
    if (inner_->getTarget()) inner_->stop();
    TimedAction::stop();
}

void Eased::update(float progress) {
    if (!passThrough_) applyToInner(fn_(progress, param_));
}

Eased* Eased::clone() const { return create(curve_, dynamic_cast<TimedAction*>(inner_->clone()), param_); }

Eased* Eased::reverse() const {
    Action* back = inner_->reverse();
    auto* timed = dynamic_cast<TimedAction*>(back);
    return create(ease::reversed(curve_), timed, param_);
}

namespace act {
Eased* ease(Easing curve, TimedAction* inner, float param) { return Eased::create(curve, inner, param); }
} // namespace act

} // namespace eng
