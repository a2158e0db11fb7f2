#pragma once
// A sprite that stretches to the content size it is given, keeping its
// corners (the cap insets, in the frame's pixels; empty = the middle third
// of each side stretches). Until a size is given it is the frame's size.
// Re-initialising it with a frame (another one or the same) keeps the
// stretched size.
#include "eng/sprite.h"

namespace eng {

class NineSliceSprite : public Sprite {
public:
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name, Rect capInsets = {});
    static NineSliceSprite* createWithSpriteFrame(SpriteFramePtr frame, Rect capInsets = {});

    void setContentSize(const Size& s) override;
    void setPreferredSize(Size s) { setContentSize(s); }
    bool hasPreferredSize() const { return hasPreferred_; }

    void setCapInsets(Rect insets) { capInsets_ = insets; }
    // The insets in use: the given ones, or the middle third of the frame.
    Rect getCapInsets() const;

    void draw(Canvas& canvas) const override;   // nine pieces of the frame

protected:
    NineSliceSprite() = default;
    void sizeForFrame(const Size& original) override;

private:
    Rect capInsets_;
    Size preferred_;
    bool hasPreferred_ = false;
};

} // namespace eng
