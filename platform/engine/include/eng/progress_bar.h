#pragma once
// A progress bar drawn with a sprite's picture, of which it shows the part
// its percentage (0..100) fills. The bar type fills along the change rate
// from the midpoint: midpoint (0, 0) with rate (1, 0) fills from the left
// edge, (1, 0) from the right, 0.5 from the centre; a rate of 0 on an axis
// keeps that axis whole. The sprite is retained, not a child; the bar's
// content size is the sprite's.
#include "eng/node.h"
#include "eng/sprite.h"

namespace eng {

class ProgressBar : public Node {
public:
    enum class Type { Bar, Radial };

    static ProgressBar* create(Sprite* sprite);   // autoreleased; Bar type, 0 %
    ~ProgressBar() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setMidpoint(Vec2 m);          // each coordinate in 0..1
    Vec2 getMidpoint() const { return midpoint_; }
    void setChangeRate(Vec2 r);        // each coordinate in 0..1
    Vec2 getChangeRate() const { return rate_; }
    // Clamped to 0..100; a value that is not a number is ignored with a log line.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }

    // The shown part of the sprite's rectangle, in the bar's space (Bar
    // type; the Radial type reports the whole rectangle, swept by the
    // renderer clockwise from the top by the percentage).
    Rect getFilledRect() const;

    void draw(Canvas& canvas) const override;

protected:
    ProgressBar();

private:
    Sprite* sprite_ = nullptr;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

} // namespace eng
