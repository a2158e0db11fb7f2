#include "eng/color_layer.h"

#include "eng/canvas.h"
#include "eng/director.h"

namespace eng {

ColorLayer* ColorLayer::create() { return create(Color4B(0, 0, 0, 0)); }

ColorLayer* ColorLayer::create(Color4B color) {
    Size w = Director::instance().getWinSize();
    return create(color, w.width, w.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    ColorLayer* l = new ColorLayer();
    l->initWithColor(color, width, height);
    l->autorelease();
    return l;
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    // Must run before setContentSize, because it sets the window size and would overwrite the one
    // given.
    Layer::init();
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Canvas& canvas) const {
    const Size& s = getContentSize();
    canvas.fill(this, canvas.toPixels(), Rect(0, 0, s.width, s.height), Canvas::shown(this));
}

} // namespace eng
