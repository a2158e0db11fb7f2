#include "eng/nine_slice.h"

#include <algorithm>

#include "eng/canvas.h"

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

void NineSliceSprite::draw(Canvas& canvas) const {
    SpriteFramePtr fp = getSpriteFrame();
    if (!fp || !Canvas::drawable(*fp)) return;
    const SpriteFrame& f = *fp;
    float rw = f.rect.size.width, rh = f.rect.size.height;
    Rect in = getCapInsets();
    // Columns and rows of the picture (u right, v down), kept inside it.
    float su[4] = {0, std::clamp(in.minX(), 0.0f, rw), std::clamp(in.maxX(), 0.0f, rw), rw};
    float sv[4] = {0, std::clamp(in.minY(), 0.0f, rh), std::clamp(in.maxY(), 0.0f, rh), rh};
    su[2] = std::max(su[2], su[1]);
    sv[2] = std::max(sv[2], sv[1]);
    const Size& size = getContentSize();
    float left = su[1], right = rw - su[2], top = sv[1], bottom = rh - sv[2];
    // Corners shrink together when the size is smaller than they are.
    float kx = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1;
    float ky = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1;
    float dx[4] = {0, left * kx, size.width - right * kx, size.width};
    float dy[4] = {0, bottom * ky, size.height - top * ky, size.height};   // y up
    Color4B c = Canvas::shown(this);
    const Affine& toPx = canvas.toPixels();
    for (int row = 0; row < 3; ++row) {
        // Row 0 is the bottom (y), which is the last band of the picture (v).
        float v0 = sv[2 - row], v1 = sv[3 - row];
        for (int col = 0; col < 3; ++col) {
            Rect dest(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            if (Canvas::emptyRect(dest) || su[col + 1] <= su[col] || v1 <= v0) continue;
            canvas.framePiece(this, f, toPx, dest, su[col], v0, su[col + 1], v1, dest, c);
        }
    }
}

} // namespace eng
