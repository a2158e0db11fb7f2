#include "eng/easing.h"

#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "eng/actions.h"
#include "eng/log.h"
#include "move_along.h"

namespace eng {

namespace ease {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;   // about a 10 % overshoot

// Written as "p > 0" so that NaN fails too and gets the fallback. The elastic curves divide by the
// period, so 0 must not get through.
float validPeriod(float p) { return p > 0.f ? p : 0.3f; }
// A rate of 0 would make pow(t, 0) equal 1 over the whole range; 0, negative and NaN rates fall
// back to the quadratic curve.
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

// The sine curves of a progress in (0, 1) given in double; the eased
// frames call them with the exact quotient of the times.
static double sineInOf(double q) { return 1 - 2 * halfSinPi(0.5 - 0.5 * q); }   // 1 - cos(q pi/2)
static double sineOutOf(double q) { return 2 * halfSinPi(0.5 * q); }            // sin(q pi/2)
// halfSinPi is odd: 0.5 + halfSinPi(q - 0.5) is exactly 0.5 - halfSinPi(0.5 - q).
static double sineInOutOf(double q) { return 0.5 + halfSinPi(q - 0.5); }        // (1 - cos(q pi)) / 2

float sineIn(float t) {
    EASE_ENDS(t);
    return static_cast<float>(sineInOf(t));
}

float sineOut(float t) {
    EASE_ENDS(t);
    return static_cast<float>(sineOutOf(t));
}

float sineInOut(float t) {
    EASE_ENDS(t);
    return static_cast<float>(sineInOutOf(t));
}

// Dips below 0 before it rises: at t = 0.5 it gives 0.25 x (1.35079 - 1.70158), about -0.088.
// Actions driven by it must accept progress outside 0 to 1.
float backIn(float t) {
    EASE_ENDS(t);
    return t * t * ((kBack + 1.f) * t - kBack);
}

float backOut(float t) {
    EASE_ENDS(t);
    // Shifting t to -1..0 makes this the mirror of backIn, 1 - backIn(1 - t), so t = 0.5 gives
    // about 1.088.
    t -= 1.f;
    return t * t * ((kBack + 1.f) * t + kBack) + 1.f;
}

float backInOut(float t) {
    EASE_ENDS(t);
    // Each half is drawn at half height, which would halve the overshoot as well; the larger
    // constant brings it back to about 10 %.
    const float s = kBack * 1.525f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * (t * t * ((s + 1.f) * t - s));
    t -= 2.f;
    return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}

// Four parabolas of equal steepness (7.5625 is 2.75 squared) that meet at height 1. Each later
// branch moves t to the middle of its own arc and adds that arc's lowest height. For t = 0.5 the
// second branch applies: t becomes about -0.04545, and 0.015625 + 0.75 = 0.765625.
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
    // Played backwards and upside down: bounceIn(0.5) is 1 - 0.765625 = 0.234375.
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
    // A quarter period of phase shift puts the sine at -1 when the shifted t reaches 0, so the
    // swing arrives at 1 just where the pinned end takes over.
    const float s = p / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / p);
}

float elasticOut(float t, float period) {
    EASE_ENDS(t);
    const float p = validPeriod(period);
    const float s = p / 4.f;
    // Near t = 0 the sine is -1 and the sum is 0. Near t = 1 a swing of up to 2^-10 is left, which
    // the pinned end cuts off.
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
}

float elasticInOut(float t, float period) {
    EASE_ENDS(t);
    const float p = validPeriod(period);
    const float s = p / 4.f;
    // Maps t to -1..1 with the seam at 0, where both formulas give 0.5, so the halves join without
    // a step.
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
    // With rate 2, t = 0.25 gives 0.5 x 0.5^2 = 0.125, and t = 0.75 gives 1 - 0.125 = 0.875 from
    // the line below.
    if (t < 1.f) return 0.5f * std::pow(t, r);
    return 1.f - 0.5f * std::pow(2.f - t, r);
}

#undef EASE_ENDS

namespace {
using Fn = float (*)(float, float);

float linear(float t, float) { return t <= 0.f ? 0.f : (t >= 1.f ? 1.f : t); }
// Gives a one-argument curve the two-argument shape of Fn. The curve is a template argument, so
// the result is still a plain function pointer.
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

// Curve F at a progress q in (0, 1) (q = t / duration of a time after the
// start and before the end is due). The sine curves take q as it is; the
// others as a float, as given to them everywhere else.
template <Fn F>
float inside(double q, float param) {
    if constexpr (F == &plain<sineIn>) return static_cast<float>(sineInOf(q));
    else if constexpr (F == &plain<sineOut>) return static_cast<float>(sineOutOf(q));
    else if constexpr (F == &plain<sineInOut>) return static_cast<float>(sineInOutOf(q));
    else return F(static_cast<float>(q), param);
}
} // namespace

float apply(Easing e, float t, float param) { return curveOf(e)(t, param); }

// Swaps a curve for its mirror 1 - f(1 - t), so that a reversed action retraces the same motion in
// time.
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

namespace {

// The curves whose parameter changes them.
template <ease::Fn F>
constexpr bool takesParam = F == &ease::elasticIn || F == &ease::elasticOut || F == &ease::elasticInOut ||
                            F == &ease::in || F == &ease::out || F == &ease::inOut;

// An eased action that keeps its inner action, curve and parameter itself.
class EasedWith : public Eased {
public:
    EasedWith(Easing curve, TimedAction* inner, float param)
        : Eased(inner->getDuration()), inner_(inner), param_(param), curve_(curve) {
        inner_->retain();
    }
    ~EasedWith() override { inner_->release(); }
    TimedAction* inner() const override { return inner_; }
    Easing curve() const override { return curve_; }
    float param() const override { return param_; }

protected:
    TimedAction* inner_;   // retained
    float param_;
    Easing curve_;
};

// An endless inner cannot be eased: it runs as it is.
class EasedEndless final : public EasedWith {
public:
    EasedEndless(Easing curve, TimedAction* inner, float param) : EasedWith(curve, inner, param) {
        logf("%s: an endless action cannot be eased; it runs unchanged", ease::name(curve));
    }
    void advanceTo(double t) override {
        elapsed_ = t;
        inner_->advanceTo(t);
    }
    bool isDone() const override { return inner_->isDone(); }
};

// An eased finite action with its curve inlined: advance() is what
// advanceTo() and isDone() do.
template <ease::Fn Curve>
class EasedAlong final : public EasedWith {
public:
    EasedAlong(Easing curve, TimedAction* inner, float param) : EasedWith(curve, inner, param) {}

    bool advance(double t) override {
        elapsed_ = t;
        const double due = this->due();
        inner_->update(t >= due ? 1.f : t > 0 ? ease::inside<Curve>(t / duration_, param_) : 0.f);
        return elapsed_ >= due;   // a step may have restarted the action
    }
    void advanceTo(double t) override { advance(t); }
    bool stepFrame(double dt) override { return advance(elapsed_ + dt); }
    void update(float progress) override { inner_->update(Curve(progress, param_)); }
};

// What an eased move's frame never reads, kept out of its object.
struct MoveCold {
    TimedAction* inner;   // retained
    float param;
    Easing curve;
};

std::unordered_map<const Eased*, MoveCold>& moveColds() {
    // Never destroyed: actions may outlive static destruction at exit.
    static auto* colds = new std::unordered_map<const Eased*, MoveCold>();
    return *colds;
}

// The curve's parameter, held by the move only when the curve reads it.
template <bool Held>
struct MoveParam {
    explicit MoveParam(float) {}
    float get() const { return 0.f; }
};
template <>
struct MoveParam<true> {
    explicit MoveParam(float p) : value(p) {}
    float get() const { return value; }
    float value;
};

// An eased plain move (a MoveBy or MoveTo), the commonest action of all: it
// makes the inner move's offset itself, with the same arithmetic, so a
// frame touches one action instead of two. Everything its frame reads (the
// vtable pointer, target, times and the three points) fills one aligned
// cache line; the inner action and the curve's name wait in moveColds().
// A curve with a parameter adds it, past the line.
template <ease::Fn Curve>
class alignas(takesParam<Curve> ? alignof(double) : 64) EasedMove final : public Eased {
public:
    EasedMove(Easing curve, TimedAction* inner, float param) : Eased(inner->getDuration()), param_(param) {
        inner->retain();
        moveColds().insert_or_assign(this, MoveCold{inner, param, curve});
    }
    ~EasedMove() override {
        const auto it = moveColds().find(this);
        TimedAction* inner = it->second.inner;
        moveColds().erase(it);
        inner->release();
    }
    TimedAction* inner() const override { return cold().inner; }
    Easing curve() const override { return cold().curve; }
    float param() const override { return cold().param; }

    void startWithTarget(Node* target) override {
        Eased::startWithTarget(target);   // a MoveTo learns its offset here
        delta_ = static_cast<MoveBy*>(inner())->delta();
        start_ = last_ = target->getPosition();
    }
    // Only a started action is advanced, so target_ is set; a move runs
    // nothing else, so nothing stopped or restarted it meanwhile.
    bool advance(double t) override {
        if (t > 0 || t >= due()) return after(t);
        elapsed_ = t;
        moveOn(target_, start_, last_, delta_, 0.f);   // every curve pins its start
        return false;
    }
    void advanceTo(double t) override { advance(t); }
    // Run by the manager since its start: elapsed_ >= 0 and dt > 0.
    bool stepFrame(double dt) override { return after(elapsed_ + dt); }
    void update(float progress) override {
        moveAlong(target_, start_, last_, delta_, Curve(progress, param_.get()));
    }

private:
    const MoveCold& cold() const { return moveColds().find(this)->second; }
    // advance(t) for a time t after the start.
    bool after(double t) {
        elapsed_ = t;
        const bool due = t >= this->due();
        moveOn(target_, start_, last_, delta_, due ? 1.f : ease::inside<Curve>(t / duration_, param_.get()));
        return due;
    }

    Vec2 delta_;
    Vec2 start_;
    Vec2 last_;
    [[no_unique_address]] MoveParam<takesParam<Curve>> param_;
};

static_assert(sizeof(EasedMove<&ease::plain<ease::sineInOut>>) == 64);

} // namespace

Eased* Eased::create(Easing curve, TimedAction* inner, float param) {
    if (!inner) {
        logf("%s: no action to ease; an empty wait is used", ease::name(curve));
        inner = Delay::create(0);
    }
    Eased* e = nullptr;
    if (!std::isfinite(inner->getDuration()))
        e = new EasedEndless(curve, inner, param);
    else if (typeid(*inner) == typeid(MoveBy) || typeid(*inner) == typeid(MoveTo))
        e = ease::withCurve(curve, [&]<ease::Fn F>() -> Eased* { return new EasedMove<F>(curve, inner, param); });
    else
        e = ease::withCurve(curve, [&]<ease::Fn F>() -> Eased* { return new EasedAlong<F>(curve, inner, param); });
    e->autorelease();
    return e;
}

void Eased::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    inner()->startWithTarget(target);
}

void Eased::stop() {
    TimedAction* in = inner();
    if (in->getTarget()) in->stop();
    TimedAction::stop();
}

void Eased::update(float) {}

Eased* Eased::clone() const { return create(curve(), dynamic_cast<TimedAction*>(inner()->clone()), param()); }

Eased* Eased::reverse() const {
    Action* back = inner()->reverse();
    auto* timed = dynamic_cast<TimedAction*>(back);
    return create(ease::reversed(curve()), timed, param());
}

namespace act {
Eased* ease(Easing curve, TimedAction* inner, float param) { return Eased::create(curve, inner, param); }
} // namespace act

} // namespace eng
