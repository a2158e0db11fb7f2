/*
 * Flattens a scene into drawing commands with one depth-first walk. Each visit multiplies the
 * parent's world transform by the node's own, narrows the clip if the node clips, and emits the
 * node's picture between its two groups of children. Pictures become coloured or textured quads
 * with their corners already in frame pixels, while text is passed on as runs with a transform.
 * The walk shares the output list and a stack of clips whose top must match the last clip command
 * emitted, so pushes and pops go in pairs. Nothing is kept from one paint to the next.
 */
#include "eng/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "eng/clip_node.h"
#include "eng/color_layer.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/fonts.h"
#include "eng/gradient_layer.h"
#include "eng/label.h"
#include "eng/nine_slice.h"
#include "eng/particles.h"
#include "eng/progress_bar.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/text_metrics.h"
#include "eng/transition.h"
#include "eng/web_view.h"
#include "eng/widgets.h"
#if defined(KV_HAVE_SKELETON)
#include "eng/skel/skeleton_node.h"
#endif

namespace eng::sdl {

namespace {

using Kind = DrawCommand::Kind;

Color4B shown(const Node* n) { return Color4B(n->getDisplayedColor(), n->getDisplayedOpacity()); }

// Rounded product of two 0..255 fractions: 255 leaves the other value unchanged, 0 gives 0, and
// 128 by 128 gives 16511 / 255 = 64.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Color4B modulate(Color4B c, Color4B by) {
    return {mul8(c.r, by.r), mul8(c.g, by.g), mul8(c.b, by.b), mul8(c.a, by.a)};
}

// Rectangles that only touch count as disjoint: 0..10 and 10..15 give x0 = x1 = 10, hence the
// empty rectangle.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Written as a negated test so that a NaN size also counts as empty.
bool emptyRect(const Rect& r) { return !(r.size.width > 0 && r.size.height > 0); }

// Pixels per unit of a transform (its area scale).
float pixelScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

// One walk over one scene. The bottom entry of clips_ is the visible design area and is not
// popped, so back() is valid throughout.
class Walker {
public:
    // The vertical scale is negated and the offset is the viewport's lower edge, so design y = 0
    // lands on maxY() and larger y moves up the frame.
    Walker(DrawList& list, const View& view) : list_(list) {
        Rect vp = view.getViewport();
        float sx = view.getScaleX(), sy = view.getScaleY();
        // Design units (y up) to frame pixels (y down).
        designToPixels_ = Affine{sx, 0, 0, -sy, vp.minX(), vp.maxY()};
        Size f = view.getFrameSize();
        list_.frame = f;
        Rect area = intersect(vp, Rect(0, 0, f.width, f.height));
        clips_.push_back(area);
        // This opening clip belongs to no node and has no matching PopClip; it bounds everything
        // that follows.
        push(nullptr, area);
    }

    void scene(const Scene* s) {
        // With no part of the design area inside the frame, no node is visited.
        if (emptyRect(clips_.back())) return;
        // A transition is replaced by its two scenes, which are walked as roots. A null scene
        // fails this cast and the test below, so it adds nothing.
        if (auto* t = dynamic_cast<const TransitionScene*>(s)) {
            transition(t);
            return;
        }
        if (s) node(s, Affine::identity());
    }

private:
    void transition(const TransitionScene* t) {
        float p = t->progress();
        if (t->kind() == TransitionScene::Kind::Fade) {
            // Out to black over the first half, in from black over the second.
            const Scene* which = p < 0.5f ? t->outScene() : t->inScene();
            // The scene is swapped at p = 0.5, exactly when the cover is opaque, so the change is
            // not seen. At p = 0.25 the outgoing scene lies under alpha 128, and at p = 0.75 the
            // incoming one does.
            if (which) node(which, Affine::identity());
            float dark = p < 0.5f ? p * 2 : (1 - p) * 2;
            Rect area = clips_.back();
            fillPixels(t, area, Color4B(0, 0, 0, static_cast<uint8_t>(std::lround(255 * std::clamp(dark, 0.0f, 1.0f)))));
            return;
        }
        // Any kind other than a fade ends here. No offset is added: the scenes' own transforms
        // place them, and the order puts the incoming one on top.
        if (t->outScene()) node(t->outScene(), Affine::identity());
        if (t->inScene()) node(t->inScene(), Affine::identity());
    }

    void node(const Node* n, const Affine& parentWorld) {
        if (!n->isVisible()) return;
        // The world transform stays in design units for the children; the step to pixels is
        // applied separately for this node, or it would pile up at each level.
        Affine world = parentWorld * n->nodeToParentTransform();
        Affine toPx = designToPixels_ * world;

        bool clipped = false;
        if (auto clip = clipFor(n)) {
            // Intersecting with the clip in force means a nested clip can only shrink. The result
            // is an upright pixel rectangle, whatever the node's rotation.
            Rect r = intersect(clips_.back(), boxInPixels(toPx, *clip));
            // Leaves before anything is pushed, so the stack and the command list stay balanced.
            if (emptyRect(r)) return;   // nothing of it can show
            clips_.push_back(r);
            push(n, r);
            clipped = true;
        }

        const auto& kids = n->getChildren();
        size_t i = 0;
        // Relies on children sorted by ascending z. With -2, -1, 0, 3 the first two are drawn
        // before the node and the rest after; a negative z behind a 0 would be drawn late.
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) node(kids[i], world);
        self(n, toPx);
        for (; i < kids.size(); ++i) node(kids[i], world);
        // Runs while the node's own clip is still in force.
        after(n, toPx);

        if (clipped) {
            // The pop comes first, so that the command carries the outer clip that applies again
            // from here on.
            clips_.pop_back();
            DrawCommand c;
            c.kind = Kind::PopClip;
            c.node = n;
            c.clip = clips_.back();
            list_.commands.push_back(std::move(c));
        }
    }

    // The rectangle (in the node's space) that clips the node's children and
    // its own picture, if it clips.
    std::optional<Rect> clipFor(const Node* n) const {
        // No value means that the node adds no clip of its own; the ones around it still apply.
        if (auto* c = dynamic_cast<const ClipNode*>(n)) {
            // An inverted clip cannot be a rectangle; the children show whole.
            if (!c->getStencil() || c->isInverted()) return std::nullopt;
            return c->getClipRect();
        }
        if (auto* s = dynamic_cast<const ui::ScrollView*>(n)) {
            if (!s->isClippingEnabled()) return std::nullopt;
            const Size& v = s->getContentSize();
            return Rect(0, 0, v.width, v.height);
        }
        if (auto* l = dynamic_cast<const Label*>(n)) {
            if (!l->clipsToBox()) return std::nullopt;
            Size b = l->getBox();
            return Rect(0, 0, b.width, b.height);
        }
        // The panel's text is neither measured nor shortened, so this clip is what holds a long
        // address inside the panel.
        if (auto* w = dynamic_cast<const ui::WebView*>(n)) {
            const Size& v = w->getContentSize();
            return Rect(0, 0, v.width, v.height);
        }
        return std::nullopt;
    }

    void self(const Node* n, const Affine& toPx) {
        // The first match wins, so a type has to be tested before any class it derives from:
        // nine-slice before sprite, gradient before colour layer. A node that matches none adds no
        // picture, though its children are still drawn.
        if (auto* s = dynamic_cast<const NineSliceSprite*>(n)) return nineSlice(s, toPx);
        if (auto* s = dynamic_cast<const Sprite*>(n)) return sprite(s, toPx);
        if (auto* l = dynamic_cast<const GradientLayer*>(n)) return gradient(l, toPx);
        if (auto* l = dynamic_cast<const ColorLayer*>(n)) {
            const Size& s = l->getContentSize();
            return fill(n, toPx, Rect(0, 0, s.width, s.height), shown(n));
        }
        if (auto* l = dynamic_cast<const Label*>(n)) return label(l, toPx);
        if (auto* b = dynamic_cast<const ProgressBar*>(n)) return progress(b, toPx);
        if (auto* e = dynamic_cast<const ParticleEmitter*>(n)) return particles(e, toPx);
        if (auto* w = dynamic_cast<const ui::WebView*>(n)) return webView(w, toPx);
#if defined(KV_HAVE_SKELETON)
        if (auto* k = dynamic_cast<const skel::SkeletonNode*>(n)) return skeleton(k);
#endif
    }

    // Drawn over the children.
    void after(const Node* n, const Affine& toPx) {
        auto* s = dynamic_cast<const ui::ScrollView*>(n);
        if (!s || !s->isScrollBarEnabled() || !s->isScrollBarShown()) return;
        Rect bar = s->getScrollBarRect();
        if (emptyRect(bar)) return;
        // The bar's own opacity is scaled by the view's, so it fades with the view: 128 under 128
        // shows as 64.
        Color4B c(s->getScrollBarColor(), mul8(s->getScrollBarOpacity(), n->getDisplayedOpacity()));
        fill(n, toPx, bar, c);
    }

    // --- primitives -----------------------------------------------------------

    void push(const Node* n, const Rect& r) {
        // Only records the command; the caller pushes the same rectangle on clips_.
        DrawCommand c;
        c.kind = Kind::PushClip;
        c.node = n;
        c.clip = r;
        list_.commands.push_back(std::move(c));
    }

    static Rect boxInPixels(const Affine& toPx, const Rect& local) { return toPx.apply(local); }

    // The reference points into the command vector and is valid only until the next command is
    // added.
    DrawCommand& triangles(const Node* n, TexturePtr texture) {
        // Consecutive pieces of one node with one texture go into one command.
        if (!list_.commands.empty()) {
            DrawCommand& last = list_.commands.back();
            // Only the last command is a candidate, which keeps the drawing order; a clip command
            // or another node in between starts a new one.
            if (last.kind == Kind::Triangles && last.node == n && last.texture == texture) return last;
        }
        DrawCommand c;
        c.kind = Kind::Triangles;
        c.node = n;
        c.texture = std::move(texture);
        list_.commands.push_back(std::move(c));
        return list_.commands.back();
    }

    // A quad: corners in the node's space (lower-left, lower-right,
    // upper-right, upper-left), their texture pixels and colours.
    void quad(const Node* n, const TexturePtr& tex, const Affine& toPx, const Vec2 (&p)[4], const Vec2 (&uv)[4],
              const Color4B (&col)[4]) {
        DrawCommand& c = triangles(n, tex);
        // Two triangles sharing the diagonal from corner 0 to corner 2, so each quad adds six
        // vertices.
        static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
        for (int k : kOrder) c.vertices.push_back(Vertex{toPx.apply(p[k]), uv[k], col[k]});
    }

    void fill(const Node* n, const Affine& toPx, const Rect& r, Color4B color) {
        // Invisible pieces add no command at all, such as a fade's cover at its very start.
        if (color.a == 0 || emptyRect(r)) return;
        Vec2 p[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
        Vec2 uv[4];
        Color4B col[4] = {color, color, color, color};
        quad(n, nullptr, toPx, p, uv, col);
    }

    // A rectangle given directly in frame pixels.
    void fillPixels(const Node* n, const Rect& r, Color4B color) { fill(n, Affine::identity(), r, color); }

    // Texture pixel of a point of a frame's picture (u right, v down, in
    // the frame's unrotated size). A rotated frame is stored turned 90
    // degrees clockwise.
    static Vec2 texel(const SpriteFrame& f, float u, float v) {
        // The frame's rect holds its unrotated size. For a rotated 40 x 20 frame at (100, 50), the
        // picture's top-left (0, 0) is read at (120, 50) and its bottom-right (40, 20) at (100,
        // 90).
        if (!f.rotated) return {f.rect.minX() + u, f.rect.minY() + v};
        return {f.rect.minX() + f.rect.size.height - v, f.rect.minY() + u};
    }

    // Draws the part `part` (node space) of the picture that maps the
    // frame's picture region src (u0..u1 right, v0..v1 down) onto dest.
    void framePiece(const Node* n, const SpriteFrame& f, const Affine& toPx, const Rect& dest, float u0, float v0,
                    float u1, float v1, const Rect& part, Color4B color) {
        // Only the part inside both rectangles is drawn, while the texture mapping below still
        // spans all of dest, so a partial picture is cropped rather than squeezed.
        Rect d = intersect(dest, part);
        if (emptyRect(d) || color.a == 0) return;
        // With dest 0..100 showing u 0..50, a cut at x = 40 reads u = 20. A flipped picture passes
        // u0 = 50 and u1 = 0 and reads 30 there. Callers pass a dest of positive size, so the
        // division holds.
        auto u = [&](float x) { return u0 + (x - dest.minX()) / dest.size.width * (u1 - u0); };
        // y grows upwards, v downwards: the bottom of dest is v1.
        auto v = [&](float y) { return v1 + (y - dest.minY()) / dest.size.height * (v0 - v1); };
        Vec2 p[4] = {{d.minX(), d.minY()}, {d.maxX(), d.minY()}, {d.maxX(), d.maxY()}, {d.minX(), d.maxY()}};
        Vec2 uv[4];
        for (int k = 0; k < 4; ++k) uv[k] = texel(f, u(p[k].x), v(p[k].y));
        Color4B col[4] = {color, color, color, color};
        quad(n, f.texture, toPx, p, uv, col);
    }

    // Besides a usable texture this guarantees a positive region, which place() relies on when it
    // divides by the original size it falls back to.
    static bool drawable(const SpriteFrame& f) {
        return f.texture && !f.texture->empty() && f.rect.size.width > 0 && f.rect.size.height > 0;
    }

    // The sprite's picture rectangle in its own space and its source region,
    // with trimming and flips; false when there is nothing to draw.
    struct Placed {
        Rect dest;
        float u0, v0, u1, v1;
    };
    static bool place(const Sprite* s, const SpriteFrame& f, Placed& out) {
        if (!drawable(f)) return false;
        Size orig = f.originalSize;
        // A frame without an original size is treated as untrimmed.
        if (orig.width <= 0 || orig.height <= 0) orig = f.rect.size;
        const Size& content = s->getContentSize();
        // The content size stretches the whole original rectangle, transparent margins included,
        // not just the trimmed region.
        float sx = content.width / orig.width, sy = content.height / orig.height;
        float rw = f.rect.size.width, rh = f.rect.size.height;
        // The trimmed region sits in the original rectangle by its offset
        // (of its centre from the original's centre, y up).
        float qx = (orig.width - rw) / 2 + f.offset.x;
        // A 60 x 40 region of a 100 x 80 original with offset (5, -10) sits at (25, 10). At
        // content size 200 x 160 it becomes the rectangle (50, 20, 120, 80).
        float qy = (orig.height - rh) / 2 + f.offset.y;
        out.u0 = 0, out.u1 = rw, out.v0 = 0, out.v1 = rh;
        // A flip mirrors within the original rectangle, so the margins change sides too: 25 from
        // the left becomes 100 - 25 - 60 = 15. Swapping the u ends turns the pixels round.
        if (s->isFlippedX()) {
            qx = orig.width - qx - rw;
            std::swap(out.u0, out.u1);
        }
        if (s->isFlippedY()) {
            qy = orig.height - qy - rh;
            std::swap(out.v0, out.v1);
        }
        out.dest = Rect(qx * sx, qy * sy, rw * sx, rh * sy);
        // A content size of zero on either axis ends here, before framePiece would divide by it.
        return !emptyRect(out.dest);
    }

    void sprite(const Sprite* s, const Affine& toPx) {
        SpriteFramePtr f = s->getSpriteFrame();
        Placed p;
        if (!f || !place(s, *f, p)) return;
        framePiece(s, *f, toPx, p.dest, p.u0, p.v0, p.u1, p.v1, p.dest, shown(s));
    }

    void nineSlice(const NineSliceSprite* s, const Affine& toPx) {
        SpriteFramePtr fp = s->getSpriteFrame();
        // Works on the frame's region alone: trimming offsets and flips are not consulted here,
        // unlike in place().
        if (!fp || !drawable(*fp)) return;
        const SpriteFrame& f = *fp;
        float rw = f.rect.size.width, rh = f.rect.size.height;
        Rect in = s->getCapInsets();
        // Columns and rows of the picture (u right, v down), kept inside it.
        float su[4] = {0, std::clamp(in.minX(), 0.0f, rw), std::clamp(in.maxX(), 0.0f, rw), rw};
        float sv[4] = {0, std::clamp(in.minY(), 0.0f, rh), std::clamp(in.maxY(), 0.0f, rh), rh};
        // Keeps the cuts in ascending order when the insets cross; the middle band then has no
        // width and is skipped below.
        su[2] = std::max(su[2], su[1]);
        sv[2] = std::max(sv[2], sv[1]);
        const Size& size = s->getContentSize();
        // A picture 30 wide with insets 10..20 has left and right parts of 10. At width 100 the
        // columns end at 10, 90 and 100, so only the middle one stretches.
        float left = su[1], right = rw - su[2], top = sv[1], bottom = rh - sv[2];
        // Corners shrink together when the size is smaller than they are.
        float kx = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1;
        // Each axis shrinks by its own factor. In the same example a width of 15 gives kx = 0.75
        // and columns 0, 7.5, 7.5, 15: the sides meet and the middle vanishes. The test for a
        // positive sum avoids dividing by zero.
        float ky = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1;
        float dx[4] = {0, left * kx, size.width - right * kx, size.width};
        float dy[4] = {0, bottom * ky, size.height - top * ky, size.height};   // y up
        Color4B c = shown(s);
        for (int row = 0; row < 3; ++row) {
            // Row 0 is the bottom (y), which is the last band of the picture (v).
            float v0 = sv[2 - row], v1 = sv[3 - row];
            for (int col = 0; col < 3; ++col) {
                Rect dest(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
                // A band can be empty on the target or in the picture; either way there is nothing
                // to map.
                if (emptyRect(dest) || su[col + 1] <= su[col] || v1 <= v0) continue;
                framePiece(s, f, toPx, dest, su[col], v0, su[col + 1], v1, dest, c);
            }
        }
    }

    void progress(const ProgressBar* b, const Affine& toPx) {
        // The sprite only supplies the frame, the flips and a tint; the commands are recorded
        // under the bar.
        Sprite* s = b->getSprite();
        if (!s) return;
        SpriteFramePtr f = s->getSpriteFrame();
        Placed p;
        if (!f || !place(s, *f, p)) return;
        // The bar's space is the sprite's (same content size).
        Color4B c = modulate(shown(b), Color4B(s->getColor(), s->getOpacity()));
        // Passed on as the part to show, so the picture is uncovered in place as the bar fills.
        Rect part = b->getFilledRect();
        // framePiece cuts only rectangles, so a radial bar shows its whole picture at any
        // percentage above 0.
        if (b->getType() == ProgressBar::Type::Radial) part = Rect(0, 0, b->getContentSize().width, b->getContentSize().height);
        if (b->getPercentage() <= 0) return;
        framePiece(b, *f, toPx, p.dest, p.u0, p.v0, p.u1, p.v1, part, c);
    }

    void gradient(const GradientLayer* l, const Affine& toPx) {
        const Size& s = l->getContentSize();
        if (emptyRect(Rect(0, 0, s.width, s.height))) return;
        // The colour is linear across the layer, so its corners say it all.
        Vec2 p[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
        Vec2 uv[4];
        Color4B col[4];
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            // Sampled in the layer's own space, so the gradient turns and scales with the node.
            col[k] = l->colorAt(p[k]);
            any = any || col[k].a > 0;
        }
        // One visible corner is enough to draw the quad; it is dropped only when all four are
        // fully transparent.
        if (any) quad(l, nullptr, toPx, p, uv, col);
    }

    void label(const Label* l, const Affine& toPx) {
        const auto& lines = l->getLines();
        if (lines.empty()) return;
        // The size in pixels at which letters should be rasterised. Being an area scale, it gives
        // 2 both for a uniform scale of 2 and for 4 by 1.
        float ppu = pixelScale(toPx);
        // A label scaled to nothing has no size to rasterise at; the negated test catches NaN as
        // well.
        if (!(ppu > 0)) return;
        std::string font = Painter::fontFileFor(l->getFontPath());
        if (font.empty()) return;
        Color4B node = shown(l);
        Color4B color = modulate(l->getTextColor(), node);
        Color4B outline = l->getOutlineColor();
        // The outline takes the node's opacity but not its colour, so tinting a label leaves its
        // outline colour alone.
        outline.a = mul8(outline.a, node.a);
        float lh = l->getLineHeight();
        for (const LabelLine& line : lines) {
            // Blank lines can be dropped without shifting the others, because each line carries
            // its own origin.
            if (line.text.empty()) continue;
            DrawCommand c;
            c.kind = Kind::Text;
            c.node = l;
            TextRun& r = c.text;
            r.fontFile = font;
            r.fontSize = l->getShownFontSize();
            r.pixelsPerUnit = ppu;
            r.text = line.text;
            r.letterSpacing = l->getLetterSpacing();
            r.outline = l->hasOutline() ? l->getOutlineWidth() : 0;
            r.color = color;
            r.outlineColor = outline;
            // Origin, width and height stay in label units; this transform takes them to pixels,
            // including any rotation.
            r.toPixels = toPx;
            r.origin = line.origin;
            r.width = line.width;
            r.height = lh;
            list_.commands.push_back(std::move(c));
        }
    }

    // A repeatable number in -1..1 for particle i and property k, so that
    // the picture does not draw from the game's random engine.
    static float spread(uint32_t i, uint32_t k) {
        // The same i and k give the same number in each frame, so a particle keeps its direction
        // and speed without being stored. Unsigned arithmetic wraps by definition, and k + 1 keeps
        // property 0 from cancelling its term.
        uint32_t h = i * 0x9E3779B1u ^ (k + 1) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
        h ^= h >> 15;
        // Maps the 32-bit range linearly: 0 gives -1 and 2147483648 gives 0.
        return static_cast<float>(h) / 2147483648.0f - 1.0f;
    }

    // Dots worked out from the emitter's settings and its time: particle i
    // is born at i / rate and lives its life from there.
    void particles(const ParticleEmitter* e, const Affine& toPx) {
        if (!e->isActive()) return;
        float rate = e->getEmissionRate();
        if (!(rate > 0) || e->getTotalParticles() <= 0) return;
        double now = e->getElapsed();
        double longest = std::max(0.0f, e->getLife() + std::fabs(e->getLifeVar()));
        // The newest particle born so far. At rate 10 and time 3 this is number 30.
        int64_t last = static_cast<int64_t>(std::floor(now * rate));
        // Anything born earlier has outlived even the longest life. With life 1 and variance 0.5,
        // the oldest candidate at time 3 is (3 - 1.5) * 10 = 15.
        int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor((now - longest) * rate)));
        // Bounds the work for high rates or long lives to about four candidates for each allowed
        // particle.
        first = std::max(first, last - 4 * static_cast<int64_t>(e->getTotalParticles()));
        uint8_t opacity = e->getDisplayedOpacity();
        int alive = 0;
        // Runs from newest to oldest, so when the limit is reached it is the oldest that are left
        // out.
        for (int64_t i = last; i >= first && alive < e->getTotalParticles(); --i) {
            uint32_t id = static_cast<uint32_t>(i);
            double age = now - static_cast<double>(i) / rate;
            float life = e->getLife() + e->getLifeVar() * spread(id, 0);
            // Variance can shorten a life to nothing or below, so each candidate is checked
            // against its own life.
            if (age < 0 || !(life > 0) || age >= life) continue;
            ++alive;
            // Degrees to radians, in the node's space with y up: 0 points right and 90 up.
            float a = (e->getAngle() + e->getAngleVar() * spread(id, 1)) * 3.14159265f / 180.0f;
            float speed = e->getSpeed() + e->getSpeedVar() * spread(id, 2);
            Vec2 g = e->getGravity();
            float t = static_cast<float>(age);
            // Position follows directly from age, so skipped frames cause no drift. At angle 90,
            // speed 100 and gravity y -50, after 2 seconds y is 200 - 100 = 100, before the birth
            // offset.
            Vec2 pos(e->getPosVar().x * spread(id, 3) + std::cos(a) * speed * t + 0.5f * g.x * t * t,
                     e->getPosVar().y * spread(id, 4) + std::sin(a) * speed * t + 0.5f * g.y * t * t);
            float start = e->getStartSize() + e->getStartSizeVar() * spread(id, 5);
            // The special value reuses the start size with its variation already applied, so the
            // dot keeps one size for life.
            float end = e->getEndSize() == ParticleEmitter::kEndSizeSameAsStart
                            ? start
                            : e->getEndSize() + e->getEndSizeVar() * spread(id, 6);
            float k = t / life;
            // The floor of one unit keeps a shrinking dot from vanishing or turning negative.
            float size = std::max(1.0f, start + (end - start) * k);
            ParticleEmitter::Color c0 = e->getStartColor(), c1 = e->getEndColor();
            auto ch = [&](float x0, float x1) {
                return static_cast<uint8_t>(std::lround(255 * std::clamp(x0 + (x1 - x0) * k, 0.0f, 1.0f)));
            };
            Color4B c(ch(c0.r, c1.r), ch(c0.g, c1.g), ch(c0.b, c1.b), mul8(ch(c0.a, c1.a), opacity));
            // Successive dots of an emitter have no texture and the same node, so they gather in
            // one command.
            fill(e, toPx, Rect(pos.x - size / 2, pos.y - size / 2, size, size), c);
        }
    }

    void webView(const ui::WebView* w, const Affine& toPx) {
        const Size& s = w->getContentSize();
        uint8_t o = w->getDisplayedOpacity();
        fill(w, toPx, Rect(0, 0, s.width, s.height), Color4B(238, 238, 238, o));
        // A strip along the top edge, shortened to fit a panel lower than 36 units.
        float bar = std::min(36.0f, s.height);
        fill(w, toPx, Rect(0, s.height - bar, s.width, bar), Color4B(72, 72, 80, o));
        std::string text;
        // Loading is tested first, so it wins over the result of an earlier page.
        if (w->isLoading()) text = "Loading " + w->url();
        else if (w->page() == ui::WebView::Page::Failed) text = "Failed " + w->url();
        else if (w->page() == ui::WebView::Page::Loaded) text = w->url();
        else text = "(no page)";
        float ppu = pixelScale(toPx);
        std::string font = Files::exists(kFallbackFontPath) ? kFallbackFontPath : "";
        // Without the fallback font, or with a strip under 8 units, the panel is left without
        // text.
        if (!(ppu > 0) || font.empty() || text.empty() || bar < 8) return;
        DrawCommand c;
        c.kind = Kind::Text;
        c.node = w;
        TextRun& r = c.text;
        r.fontFile = font;
        r.fontSize = std::min(18.0f, bar * 0.6f);
        r.pixelsPerUnit = ppu;
        r.text = text;
        r.color = Color4B(255, 255, 255, o);
        r.toPixels = toPx;
        r.height = r.fontSize * 1.2f;
        // Centres the line in the strip. For a height of 400 the strip starts at 364, the text is
        // 18 * 1.2 = 21.6 high, and its lower edge is at 364 + 7.2 = 371.2.
        r.origin = Vec2(8, s.height - bar + (bar - r.height) / 2);
        list_.commands.push_back(std::move(c));
    }

#if defined(KV_HAVE_SKELETON)
    void skeleton(const skel::SkeletonNode* k) {
        for (const skel::DrawItem& item : k->drawList()) {
            if (!item.texture || item.texture->empty() || item.color.a == 0) continue;
            // The items are in world (design) space already.
            Vec2 p[4], uv[4];
            Color4B col[4];
            for (int i = 0; i < 4; ++i) {
                p[i] = item.corners[i];
                uv[i] = item.pageCorners[i];
                col[i] = item.color;
            }
            // Uses the design-to-pixel mapping alone; the node's own toPx would apply its world
            // transform twice. The corners must come in the order quad() expects.
            quad(k, item.texture, designToPixels_, p, uv, col);
        }
    }
#endif

    // Held by reference, so the list must outlive the walker.
    DrawList& list_;
    Affine designToPixels_;
    std::vector<Rect> clips_;
};

} // namespace

DrawList Painter::paint(const Scene* scene, const View& view) {
    DrawList list;
    // The constructor sets the frame size and opening clip, so a null scene still yields a list
    // with those.
    Walker w(list, view);
    w.scene(scene);
    return list;
}

DrawList Painter::paint(const Director& director) {
    View* view = director.getView();
    // Without a view there is no frame size or mapping to paint with, so the list keeps its
    // defaults.
    if (!view) return {};
    return paint(director.getRunningScene(), *view);
}

std::string Painter::fontFileFor(const std::string& fontPath) {
    // When this measurer is in use, it decides the font, so the drawn letters match the font it
    // resolves for that path.
    if (auto* m = dynamic_cast<FontTextMeasurer*>(&textMeasurer())) return m->resolvedFont(fontPath);
    // Without the font measurer the labels are laid out with fixed metrics;
    // the picture still needs a real font.
    if (!fontPath.empty()) {
        std::string full = Files::fullPath(fontPath);
        if (Files::exists(full)) return full;
    }
    // An empty result means that no font was found, and label() then emits no text.
    return Files::exists(kFallbackFontPath) ? kFallbackFontPath : "";
}

} // namespace eng::sdl
