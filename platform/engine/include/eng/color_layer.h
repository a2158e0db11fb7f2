#pragma once
// A layer filled with one colour: node colour + node opacity.
#include "eng/layer.h"

namespace eng {

class ColorLayer : public Layer {
public:
    static ColorLayer* create();                                 // transparent black, window size
    static ColorLayer* create(Color4B color);                    // window size
    static ColorLayer* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);

    Color4B getFillColor() const { return {getColor(), getOpacity()}; }

    void draw(Canvas& canvas) const override;

protected:
    ColorLayer() = default;
};

} // namespace eng
