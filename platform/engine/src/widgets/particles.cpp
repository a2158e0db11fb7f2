/*
 * Stores the settings of a particle emitter and counts how long it has been emitting. While
 * active_ is set and the node is running, update adds up the time and ends the emission when
 * duration_ is reached. Stopping clears the flag and the schedule together.
 */
#include "eng/particles.h"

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

} // namespace eng
