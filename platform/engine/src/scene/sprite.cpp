/*
 * Builds sprites from a file path, a cached frame name, a frame or a texture. The create functions
 * run the matching init and hand back an autoreleased sprite even when that init reports failure.
 * The inits meet in initWithSpriteFrame, which puts an empty frame in place of a null one, so the
 * content size can be taken from frame_ without further checks.
 */
#include "eng/sprite.h"

#include "eng/texture_cache.h"

namespace eng {

namespace {
SpriteFramePtr wholeTexture(const TexturePtr& tex, const std::string& name) {
    auto f = std::make_shared<SpriteFrame>();
    f->name = name;
    // A null texture is replaced before its width and height are read below.
    f->texture = tex ? tex : TextureCache::empty();
    float w = static_cast<float>(f->texture->width), h = static_cast<float>(f->texture->height);
    f->rect = Rect(0, 0, w, h);
    f->originalSize = Size(w, h);
    return f;
}

template <class F>
Sprite* made(Sprite* s, F&& init) {
    init(s);
    s->autorelease();
    return s;
}
} // namespace

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    frame_ = FrameCache::emptyFrame();
}

Sprite* Sprite::create() { return made(new Sprite(), [](Sprite*) {}); }
Sprite* Sprite::create(const std::string& file) {
    return made(new Sprite(), [&](Sprite* s) { s->initWithFile(file); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return made(new Sprite(), [&](Sprite* s) { s->initWithSpriteFrameName(name); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFramePtr frame) {
    return made(new Sprite(), [&](Sprite* s) { s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithTexture(TexturePtr texture) {
    return made(new Sprite(), [&](Sprite* s) { s->initWithTexture(texture); });
}

bool Sprite::initWithFile(const std::string& file) {
    TexturePtr tex = TextureCache::add(file);   // logs a missing file; never null
    initWithSpriteFrame(wholeTexture(tex, file));
    // Stored after initWithSpriteFrame, which clears file_; in the other order the path would be
    // lost.
    file_ = file;
    return tex && !tex->empty();
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFramePtr f = FrameCache::frame(name);   // logs a missing frame
    initWithSpriteFrame(f);
    return f != nullptr;
}

bool Sprite::initWithSpriteFrame(SpriteFramePtr frame) {
    bool ok = frame != nullptr;
    frame_ = ok ? std::move(frame) : FrameCache::emptyFrame();
    if (!frame_) frame_ = wholeTexture(nullptr, "");
    // This changes the frame object passed in, so other holders of the same frame see the empty
    // texture too.
    if (!frame_->texture) frame_->texture = TextureCache::empty();
    file_.clear();
    sizeForFrame(frame_->originalSize);
    return ok;
}

bool Sprite::initWithTexture(TexturePtr texture) {
    initWithSpriteFrame(wholeTexture(texture, texture ? texture->path : ""));
    if (texture) file_ = texture->path;
    return texture && !texture->empty();
}

} // namespace eng
