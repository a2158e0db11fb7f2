#pragma once
// A picture from a sprite frame or a whole texture. Content size = the
// frame's original size (or the texture's size). A missing frame or file
// gives a usable empty (0 x 0) sprite; the caches log the miss.
#include <string>

#include "eng/frame_cache.h"
#include "eng/node.h"
#include "eng/texture.h"

namespace eng {

class Sprite : public Node {
public:
    static Sprite* create();                                       // empty
    static Sprite* create(const std::string& file);                // an image file through the texture cache
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFramePtr frame);
    static Sprite* createWithTexture(TexturePtr texture);

    // Re-initialisation in place: only the frame / texture and the content
    // size change; position, scale, rotation, colour, opacity, children and
    // running actions stay.
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithSpriteFrame(SpriteFramePtr frame);
    bool initWithTexture(TexturePtr texture);

    void setSpriteFrame(SpriteFramePtr frame) { initWithSpriteFrame(std::move(frame)); }
    void setSpriteFrame(const std::string& name) { initWithSpriteFrameName(name); }
    SpriteFramePtr getSpriteFrame() const { return frame_; }   // never null
    TexturePtr getTexture() const { return frame_->texture; }
    // The image file the sprite was made from ("" when made from a frame).
    const std::string& getFile() const { return file_; }

    void setFlippedX(bool v) { flipX_ = v; }
    void setFlippedY(bool v) { flipY_ = v; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Where a frame's picture goes in the sprite's space (dest) and the
    // region of the picture it shows (u0..u1 right, v0..v1 down), with
    // trimming and flips; false when there is nothing to draw.
    struct Placement {
        Rect dest;
        float u0, v0, u1, v1;
    };
    bool placeFrame(const SpriteFrame& f, Placement& out) const;
    void draw(Canvas& canvas) const override;

protected:
    Sprite();
    // Sizes the sprite for a frame just set; a stretched sprite keeps the
    // size it was given instead.
    virtual void sizeForFrame(const Size& original) { setContentSize(original); }

private:
    SpriteFramePtr frame_;
    std::string file_;
    bool flipX_ = false, flipY_ = false;
};

} // namespace eng
