#include "eng/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "eng/canvas.h"
#include "eng/log.h"

namespace eng {

namespace {
Vec2 unit(Vec2 v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }
} // namespace

ProgressBar::ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* b = new ProgressBar();
    b->setSprite(sprite);
    b->autorelease();
    return b;
}

ProgressBar::~ProgressBar() {
    if (sprite_) sprite_->release();
}

void ProgressBar::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Retains the new sprite before the old one is released, so a release that sets off other
    // clean-up cannot take the new one with it.
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = unit(m); }
void ProgressBar::setChangeRate(Vec2 r) { rate_ = unit(r); }

void ProgressBar::setPercentage(float p) {
    // NaN would pass through std::clamp unchanged, so it is caught first.
    if (std::isnan(p)) {
        log("ProgressBar: a percentage that is not a number is ignored");
        return;
    }
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

// The midpoint shares out the hidden part. At 25 percent, width 200, rate 1 and midpoint 0.5, w is
// 50 and x is 0.5 * 150 = 75. A rate of 0 keeps that axis full.
Rect ProgressBar::getFilledRect() const {
    const Size& s = getContentSize();
    if (type_ == Type::Radial) return {0, 0, s.width, s.height};
    float f = percentage_ / 100.0f;
    // Along an axis with rate r the shown fraction goes from 1 - r to 1.
    float fx = 1 - rate_.x * (1 - f);
    float fy = 1 - rate_.y * (1 - f);
    float w = s.width * fx, h = s.height * fy;
    return {midpoint_.x * (s.width - w), midpoint_.y * (s.height - h), w, h};
}

void ProgressBar::draw(Canvas& canvas) const {
    Sprite* s = sprite_;
    if (!s || percentage_ <= 0) return;
    SpriteFramePtr f = s->getSpriteFrame();
    Sprite::Placement p;
    if (!f || !s->placeFrame(*f, p)) return;
    // The bar's space is the sprite's (same content size).
    Color4B c = Canvas::modulate(Canvas::shown(this), Color4B(s->getColor(), s->getOpacity()));
    canvas.framePiece(this, *f, canvas.toPixels(), p.dest, p.u0, p.v0, p.u1, p.v1, getFilledRect(), c);
}

} // namespace eng
