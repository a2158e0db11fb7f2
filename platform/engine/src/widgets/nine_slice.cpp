/*
 * Keeps a sprite's stretched size apart from its frame's own size. Once setContentSize has been
 * called, that size also survives a change of frame, because sizeForFrame then prefers it.
 */
#include "eng/nine_slice.h"

namespace eng {

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, Rect capInsets) {
    auto* s = new NineSliceSprite();
    s->initWithSpriteFrameName(name);
    s->capInsets_ = capInsets;
    s->autorelease();
    return s;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFramePtr frame, Rect capInsets) {
    auto* s = new NineSliceSprite();
    s->initWithSpriteFrame(std::move(frame));
    s->capInsets_ = capInsets;
    s->autorelease();
    return s;
}

void NineSliceSprite::setContentSize(const Size& s) {
    // Every size given from outside is the stretched size; the frame's own
    // size comes through sizeForFrame.
    preferred_ = s;
    hasPreferred_ = true;
    Sprite::setContentSize(s);
}

void NineSliceSprite::sizeForFrame(const Size& original) {
    Sprite::setContentSize(hasPreferred_ ? preferred_ : original);
}

// With neither a width nor a height set, the middle third is used: a 30 by 60 frame gives x 10, y
// 20, width 10 and height 20.
Rect NineSliceSprite::getCapInsets() const {
    if (capInsets_.size.width > 0 || capInsets_.size.height > 0) return capInsets_;
    Size o = getSpriteFrame()->originalSize;
    return {o.width / 3, o.height / 3, o.width / 3, o.height / 3};
}

} // namespace eng
