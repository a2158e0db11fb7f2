#include "eng/sprite.h"

#include "eng/canvas.h"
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

bool Sprite::placeFrame(const SpriteFrame& f, Placement& out) const {
    if (!Canvas::drawable(f)) return false;
    Size orig = f.originalSize;
    if (orig.width <= 0 || orig.height <= 0) orig = f.rect.size;
    const Size& content = getContentSize();
    float sx = content.width / orig.width, sy = content.height / orig.height;
    float rw = f.rect.size.width, rh = f.rect.size.height;
    // The trimmed region sits in the original rectangle by its offset (of
    // its centre from the original's centre, y up).
    float qx = (orig.width - rw) / 2 + f.offset.x;
    float qy = (orig.height - rh) / 2 + f.offset.y;
    out.u0 = 0, out.u1 = rw, out.v0 = 0, out.v1 = rh;
    if (flipX_) {
        qx = orig.width - qx - rw;
        std::swap(out.u0, out.u1);
    }
    if (flipY_) {
        qy = orig.height - qy - rh;
        std::swap(out.v0, out.v1);
    }
    out.dest = Rect(qx * sx, qy * sy, rw * sx, rh * sy);
    return !Canvas::emptyRect(out.dest);
}

void Sprite::draw(Canvas& canvas) const {
    const SpriteFramePtr& f = frame_;
    Placement p;
    if (!f || !placeFrame(*f, p)) return;
    canvas.framePiece(this, *f, canvas.toPixels(), p.dest, p.u0, p.v0, p.u1, p.v1, p.dest, Canvas::shown(this));
}

} // namespace eng
