#include "eng/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "eng/canvas.h"
#include "eng/log.h"

namespace eng {

namespace {
constexpr double kTolerance = 1e-6;   // as the frame clock's, so 15 frames make 0.25 s
}

ParticleEmitter* ParticleEmitter::create(int totalParticles) {
    auto* e = new ParticleEmitter();
    e->setTotalParticles(totalParticles);
    e->autorelease();
    return e;
}

ParticleEmitter* ParticleEmitter::createFireworks() {
    ParticleEmitter* e = create(1500);
    e->mode_ = Mode::Gravity;
    e->duration_ = kForever;
    // The preset's rate is its particle count over the life of a particle.
    e->life_ = 3.5f;
    e->lifeVar_ = 1;
    e->rate_ = 1500 / 3.5f;
    e->gravity_ = {0, -100};
    e->angle_ = 90;
    e->angleVar_ = 20;
    e->speed_ = 150;
    e->speedVar_ = 50;
    e->startSize_ = 8;
    e->startSizeVar_ = 2;
    e->endSize_ = kEndSizeSameAsStart;
    e->additive_ = false;
    return e;
}

void ParticleEmitter::setTotalParticles(int n) {
    if (n < 0) {
        logf("ParticleEmitter: a particle count of %d is not usable; using 0", n);
        n = 0;
    }
    total_ = n;
}

void ParticleEmitter::setTexture(TexturePtr texture) {
    // The size has to be read before the move on the next line empties the pointer. A null texture
    // gives an empty rectangle.
    textureRect_ = texture ? Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)) : Rect();
    texture_ = std::move(texture);
}

void ParticleEmitter::setTexture(TexturePtr texture, Rect rect) {
    texture_ = std::move(texture);
    textureRect_ = rect;
}

void ParticleEmitter::stopEmitting() {
    active_ = false;
    unscheduleUpdate();
}

void ParticleEmitter::restart() {
    active_ = true;
    elapsed_ = 0;
    // Off stage nothing is scheduled yet; onEnter does it later because active_ is already set.
    if (isRunning()) scheduleUpdate();
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    if (active_ && !isUpdateScheduled()) scheduleUpdate();
}

void ParticleEmitter::update(float dt) {
    if (!active_) {
        unscheduleUpdate();
        return;
    }
    elapsed_ += dt;
    // A negative duration skips the test, so such an emitter runs until stopEmitting.
    if (duration_ >= 0 && elapsed_ + kTolerance >= duration_) {
        active_ = false;
        unscheduleUpdate();
    }
}

namespace {

// A repeatable number in -1..1 for particle i and property k, so that the
// picture does not draw from the game's random engine.
float spread(uint32_t i, uint32_t k) {
    uint32_t h = i * 0x9E3779B1u ^ (k + 1) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h) / 2147483648.0f - 1.0f;
}

} // namespace

// Particle i is born at i / rate and lives its life from there.
void ParticleEmitter::draw(Canvas& canvas) const {
    if (!active_) return;
    float rate = rate_;
    if (!(rate > 0) || total_ <= 0) return;
    double now = elapsed_;
    double longest = std::max(0.0f, life_ + std::fabs(lifeVar_));
    int64_t last = static_cast<int64_t>(std::floor(now * rate));
    int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor((now - longest) * rate)));
    first = std::max(first, last - 4 * static_cast<int64_t>(total_));
    uint8_t opacity = getDisplayedOpacity();
    const Affine& toPx = canvas.toPixels();
    int alive = 0;
    for (int64_t i = last; i >= first && alive < total_; --i) {
        uint32_t id = static_cast<uint32_t>(i);
        double age = now - static_cast<double>(i) / rate;
        float life = life_ + lifeVar_ * spread(id, 0);
        if (age < 0 || !(life > 0) || age >= life) continue;
        ++alive;
        float a = (angle_ + angleVar_ * spread(id, 1)) * 3.14159265f / 180.0f;
        float speed = speed_ + speedVar_ * spread(id, 2);
        Vec2 g = gravity_;
        float t = static_cast<float>(age);
        Vec2 pos(posVar_.x * spread(id, 3) + std::cos(a) * speed * t + 0.5f * g.x * t * t,
                 posVar_.y * spread(id, 4) + std::sin(a) * speed * t + 0.5f * g.y * t * t);
        float start = startSize_ + startSizeVar_ * spread(id, 5);
        float end = endSize_ == kEndSizeSameAsStart ? start : endSize_ + endSizeVar_ * spread(id, 6);
        float k = t / life;
        float size = std::max(1.0f, start + (end - start) * k);
        Color c0 = startColor_, c1 = endColor_;
        auto ch = [&](float x0, float x1) {
            return static_cast<uint8_t>(std::lround(255 * std::clamp(x0 + (x1 - x0) * k, 0.0f, 1.0f)));
        };
        Color4B c(ch(c0.r, c1.r), ch(c0.g, c1.g), ch(c0.b, c1.b), Canvas::mul8(ch(c0.a, c1.a), opacity));
        canvas.fill(this, toPx, Rect(pos.x - size / 2, pos.y - size / 2, size, size), c);
    }
}

} // namespace eng
