#pragma once
// A layer filled with a two-colour gradient: the start colour (with its own
// opacity) at one end of the direction vector, the end colour at the
// other; (1, 0) puts the start colour at the left, the default (0, -1) at
// the top. The node opacity multiplies both, so fading the layer fades the
// gradient.
#include "eng/layer.h"

namespace eng {

class GradientLayer : public Layer {
public:
    static GradientLayer* create(Color4B start, Color4B end, Vec2 direction = {0, -1});   // window size

    void setStartColor(Color3B c) { start_ = c; }
    Color3B getStartColor() const { return start_; }
    void setEndColor(Color3B c) { end_ = c; }
    Color3B getEndColor() const { return end_; }
    void setStartOpacity(uint8_t o) { startOpacity_ = o; }
    uint8_t getStartOpacity() const { return startOpacity_; }
    void setEndOpacity(uint8_t o) { endOpacity_ = o; }
    uint8_t getEndOpacity() const { return endOpacity_; }
    // A zero vector is ignored with a log line.
    void setDirection(Vec2 v);
    Vec2 getDirection() const { return direction_; }

    // The colour at a point of the layer's own space, with the displayed
    // opacity applied (for the renderer).
    Color4B colorAt(Vec2 local) const;

    void draw(Canvas& canvas) const override;

protected:
    GradientLayer() = default;

private:
    Color3B start_ = Color3B::black(), end_ = Color3B::black();
    uint8_t startOpacity_ = 255, endOpacity_ = 255;
    Vec2 direction_{0, -1};
};

} // namespace eng
