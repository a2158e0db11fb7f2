#include "eng/transition.h"

#include <algorithm>
#include <cmath>

#include "eng/canvas.h"
#include "eng/director.h"
#include "eng/log.h"

namespace eng {

namespace {
constexpr double kTolerance = 1e-6;

template <class T>
T* make(T* t, Scene* scene, const char* what) {
    if (!scene) {
        log(std::string(what) + ": no scene given");
        // Not in the autorelease pool yet, so it is deleted directly.
        delete t;
        return nullptr;
    }
    t->init();
    t->autorelease();
    return t;
}
} // namespace

TransitionScene::TransitionScene(Kind kind, float duration, Scene* in)
    : kind_(kind), duration_(std::max(0.0f, duration)), in_(in) {
    if (in_) in_->retain();
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

const char* TransitionScene::kindName() const { return kind_ == Kind::Fade ? "fade" : "slide"; }

float TransitionScene::progress() const {
    if (duration_ <= 0) return 1.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

bool TransitionScene::isDone() const { return elapsed_ + kTolerance >= duration_; }

void TransitionScene::start(Scene* outgoing) {
    // Retained before the old one is released, in case both are the same scene.
    if (outgoing) outgoing->retain();
    if (out_) out_->release();
    out_ = outgoing;
    elapsed_ = 0;
    if (in_) rest_ = in_->getPosition();
    place();
}

void TransitionScene::advance(double dt) {
    elapsed_ += dt;
    place();
}

void TransitionScene::finish() {
    // Filling up the time makes place use exactly 1, so the scene lands on rest_ without a
    // rounding error.
    elapsed_ = std::max<double>(elapsed_, duration_);
    place();
}

void TransitionScene::place() {
    if (kind_ != Kind::SlideInFromTop || !in_) return;
    float h = Director::instance().getWinSize().height;
    float f = isDone() ? 1.0f : progress();
    // With a height of 600 and a quarter of the time gone, the scene stands 450 above its resting
    // place.
    in_->setPosition(Vec2(rest_.x, rest_.y + h * (1.0f - f)));
}

FadeTransition* FadeTransition::create(float duration, Scene* scene) {
    return make(new FadeTransition(duration, scene), scene, "FadeTransition");
}

SlideInTopTransition* SlideInTopTransition::create(float duration, Scene* scene) {
    return make(new SlideInTopTransition(duration, scene), scene, "SlideInTopTransition");
}

void TransitionScene::draw(Canvas& canvas) const {
    float p = progress();
    if (kind_ == Kind::Fade) {
        // Out to black over the first half, in from black over the second.
        canvas.drawTree(p < 0.5f ? out_ : in_);
        float dark = p < 0.5f ? p * 2 : (1 - p) * 2;
        canvas.fillPixels(this, canvas.clip(),
                          Color4B(0, 0, 0, static_cast<uint8_t>(std::lround(255 * std::clamp(dark, 0.0f, 1.0f)))));
        return;
    }
    canvas.drawTree(out_);
    canvas.drawTree(in_);
}

} // namespace eng
