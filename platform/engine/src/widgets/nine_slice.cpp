#include "eng/nine_slice.h"

namespace eng {

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, Rect capInsets) {
    auto* s = new NineSliceSprite();
    s->initWithSpriteFrameName(name);
    s->capInsets_ = capInsets;
    s->ready_ = true;
    s->autorelease();
    return s;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFramePtr frame, Rect capInsets) {
    auto* s = new NineSliceSprite();
    s->initWithSpriteFrame(std::move(frame));
    s->capInsets_ = capInsets;
    s->ready_ = true;
    s->autorelease();
    return s;
}

void NineSliceSprite::setContentSize(const Size& s) {
    // The sprite sets its frame and then its content size when it is
    // (re-)initialised: a call that comes with a new frame is that one, and
    // the stretched size stays.
    SpriteFramePtr frame = getSpriteFrame();
    bool newFrame = frame != lastFrame_;
    lastFrame_ = std::move(frame);
    if (ready_ && newFrame && hasPreferred_) {
        Sprite::setContentSize(preferred_);
        return;
    }
    if (ready_ && !newFrame) {
        preferred_ = s;
        hasPreferred_ = true;
    }
    Sprite::setContentSize(s);
}

Rect NineSliceSprite::getCapInsets() const {
    if (capInsets_.size.width > 0 || capInsets_.size.height > 0) return capInsets_;
    Size o = getSpriteFrame()->originalSize;
    return {o.width / 3, o.height / 3, o.width / 3, o.height / 3};
}

} // namespace eng
