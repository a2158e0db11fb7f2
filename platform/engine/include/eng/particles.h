#pragma once
// A particle emitter: the settings of a particle system, active (emitting)
// from its entry into a running scene until its emission time has passed
// (forever with an emission time of kForever). It stays in the tree after
// it stops; nothing removes it by itself. No particles are simulated: the
// renderer may draw from the settings.
#include "eng/node.h"
#include "eng/texture.h"

namespace eng {

class ParticleEmitter : public Node {
public:
    struct Color {
        float r = 1, g = 1, b = 1, a = 1;
        bool operator==(const Color&) const = default;
    };
    enum class Mode { Gravity, Radius };
    static constexpr float kForever = -1;
    static constexpr float kEndSizeSameAsStart = -1;

    static ParticleEmitter* create(int totalParticles);   // autoreleased
    // The ready-made fireworks preset: gravity mode, 1500 particles, angle
    // 90 with variance 20, start size 8 with variance 2, end size as the
    // start, speed variance 50, 1500 / 3.5 particles a second, normal
    // (not additive) blending.
    static ParticleEmitter* createFireworks();

    bool isActive() const { return active_; }
    double getElapsed() const { return elapsed_; }
    void stopEmitting();   // stops at once
    void restart();        // active again, emission time counted anew

    void setMode(Mode m) { mode_ = m; }
    Mode getMode() const { return mode_; }
    // Also the particle limit.
    void setTotalParticles(int n);
    int getTotalParticles() const { return total_; }
    void setDuration(float seconds) { duration_ = seconds; }   // the emission time
    float getDuration() const { return duration_; }
    void setEmissionRate(float perSecond) { rate_ = perSecond; }
    float getEmissionRate() const { return rate_; }
    void setLife(float v) { life_ = v; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setAngle(float v) { angle_ = v; }
    float getAngle() const { return angle_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    void setPosVar(Vec2 v) { posVar_ = v; }
    Vec2 getPosVar() const { return posVar_; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float v) { endSize_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setStartColor(Color c) { startColor_ = c; }
    Color getStartColor() const { return startColor_; }
    void setStartColorVar(Color c) { startColorVar_ = c; }
    Color getStartColorVar() const { return startColorVar_; }
    void setEndColor(Color c) { endColor_ = c; }
    Color getEndColor() const { return endColor_; }
    void setEndColorVar(Color c) { endColorVar_ = c; }
    Color getEndColorVar() const { return endColorVar_; }
    void setAdditiveBlending(bool on) { additive_ = on; }
    bool isAdditiveBlending() const { return additive_; }

    // The whole texture, or a region of it.
    void setTexture(TexturePtr texture);
    void setTexture(TexturePtr texture, Rect rect);
    TexturePtr getTexture() const { return texture_; }
    Rect getTextureRect() const { return textureRect_; }

    void onEnter() override;
    void update(float dt) override;
    // Dots worked out from the settings and the emitter's time.
    void draw(Canvas& canvas) const override;

protected:
    ParticleEmitter() = default;

private:
    bool active_ = true;
    double elapsed_ = 0;
    Mode mode_ = Mode::Gravity;
    int total_ = 0;
    float duration_ = kForever;
    float rate_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float speed_ = 0, speedVar_ = 0;
    Vec2 gravity_, posVar_;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = kEndSizeSameAsStart, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    bool additive_ = false;
    TexturePtr texture_;
    Rect textureRect_;
};

} // namespace eng
