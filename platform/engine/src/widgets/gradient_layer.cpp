#include "eng/gradient_layer.h"

#include <algorithm>
#include <cmath>

#include "eng/canvas.h"
#include "eng/log.h"

namespace eng {

GradientLayer* GradientLayer::create(Color4B start, Color4B end, Vec2 direction) {
    auto* g = new GradientLayer();
    g->init();
    g->start_ = {start.r, start.g, start.b};
    g->startOpacity_ = start.a;
    g->end_ = {end.r, end.g, end.b};
    g->endOpacity_ = end.a;
    g->setDirection(direction);
    g->autorelease();
    return g;
}

void GradientLayer::setDirection(Vec2 v) {
    // colorAt divides by the length, so a zero or non-finite vector is refused and the previous
    // direction stays.
    if (!(std::isfinite(v.x) && std::isfinite(v.y)) || (v.x == 0 && v.y == 0)) {
        log("GradientLayer: a direction of zero length is ignored");
        return;
    }
    direction_ = v;
}

Color4B GradientLayer::colorAt(Vec2 local) const {
    const Size& s = getContentSize();
    Vec2 u = direction_ / direction_.length();
    // Project the point onto the direction across the rectangle: the corner
    // furthest against the vector is 0, the one furthest along it is 1.
    auto proj = [&](float x, float y) { return x * u.x + y * u.y; };
    // All four corners count because the direction may point anywhere: for 100 x 50 and (0, -1),
    // lo is -50 and hi is 0, so the start colour lies at y = 50.
    float lo = std::min({proj(0, 0), proj(s.width, 0), proj(0, s.height), proj(s.width, s.height)});
    float hi = std::max({proj(0, 0), proj(s.width, 0), proj(0, s.height), proj(s.width, s.height)});
    // An empty rectangle has hi equal to lo; t is then 0, which avoids dividing by zero.
    float t = hi > lo ? std::clamp((proj(local.x, local.y) - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
    };
    uint8_t alpha = mix(startOpacity_, endOpacity_);
    // Alpha 200 under a displayed opacity of 128 gives 100, rounded down.
    alpha = static_cast<uint8_t>(alpha * getDisplayedOpacity() / 255);
    return {mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b), alpha};
}

void GradientLayer::draw(Canvas& canvas) const {
    const Size& s = getContentSize();
    if (Canvas::emptyRect(Rect(0, 0, s.width, s.height))) return;
    // The colour is linear across the layer, so its corners say it all.
    Vec2 p[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    Vec2 uv[4];
    Color4B col[4];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        col[k] = colorAt(p[k]);
        any = any || col[k].a > 0;
    }
    if (any) canvas.quad(this, nullptr, canvas.toPixels(), p, uv, col);
}

} // namespace eng
