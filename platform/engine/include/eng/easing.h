#pragma once
// Easing curves and the action that eases a timed action (or a group).
// Every curve maps 0 to 0 and 1 to 1 exactly; back and elastic curves
// leave [0, 1] in between (overshoot).
#include "eng/action.h"

namespace eng {

enum class Easing {
    Linear,
    SineIn, SineOut, SineInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
    ElasticIn, ElasticOut, ElasticInOut,   // parameter: the period (0.3 when not positive)
    In, Out, InOut,                        // parameter: the rate (power); 2 when not positive
};

namespace ease {

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t, float period = 0.3f);
float elasticOut(float t, float period = 0.3f);
float elasticInOut(float t, float period = 0.3f);
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);

// The curve of `e` at t, with its parameter.
float apply(Easing e, float t, float param = 0.f);
// The curve that plays `e` backwards (in <-> out).
Easing reversed(Easing e);
const char* name(Easing e);

} // namespace ease

// Runs a timed action (a leaf, a sequence or a "together" group) along an
// easing curve over the same duration. create() makes a subclass per curve
// (and one for a plain move) whose frame has the curve and the move
// inlined: eased moves run for every node in every frame. The subclasses
// hold the data, so that each puts what its frame reads first.
class Eased : public TimedAction {
public:
    static Eased* create(Easing curve, TimedAction* inner, float param = 0.f);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    Eased* clone() const override;
    Eased* reverse() const override;

    virtual TimedAction* inner() const = 0;
    virtual Easing curve() const = 0;
    virtual float param() const = 0;

protected:
    explicit Eased(double seconds) : TimedAction(seconds) {}
    // The local time at which the end is due.
    double due() const { return duration_ - kActionTimeTolerance; }
};

namespace act {

Eased* ease(Easing curve, TimedAction* inner, float param = 0.f);
inline Eased* sineIn(TimedAction* a) { return ease(Easing::SineIn, a); }
inline Eased* sineOut(TimedAction* a) { return ease(Easing::SineOut, a); }
inline Eased* sineInOut(TimedAction* a) { return ease(Easing::SineInOut, a); }
inline Eased* backIn(TimedAction* a) { return ease(Easing::BackIn, a); }
inline Eased* backOut(TimedAction* a) { return ease(Easing::BackOut, a); }
inline Eased* backInOut(TimedAction* a) { return ease(Easing::BackInOut, a); }
inline Eased* bounceIn(TimedAction* a) { return ease(Easing::BounceIn, a); }
inline Eased* bounceOut(TimedAction* a) { return ease(Easing::BounceOut, a); }
inline Eased* bounceInOut(TimedAction* a) { return ease(Easing::BounceInOut, a); }
inline Eased* elasticIn(TimedAction* a, float period = 0.3f) { return ease(Easing::ElasticIn, a, period); }
inline Eased* elasticOut(TimedAction* a, float period = 0.3f) { return ease(Easing::ElasticOut, a, period); }
inline Eased* elasticInOut(TimedAction* a, float period = 0.3f) { return ease(Easing::ElasticInOut, a, period); }
inline Eased* easeIn(TimedAction* a, float rate) { return ease(Easing::In, a, rate); }
inline Eased* easeOut(TimedAction* a, float rate) { return ease(Easing::Out, a, rate); }
inline Eased* easeInOut(TimedAction* a, float rate) { return ease(Easing::InOut, a, rate); }

} // namespace act

} // namespace eng
