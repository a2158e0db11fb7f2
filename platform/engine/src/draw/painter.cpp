#include "eng/painter.h"

#include "eng/canvas.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/fonts.h"
#include "eng/scene.h"
#include "eng/text_metrics.h"

namespace eng {

using Kind = DrawCommand::Kind;

Canvas::Canvas(DrawList& list, const View& view) : list_(list) {
    Rect vp = view.getViewport();
    float sx = view.getScaleX(), sy = view.getScaleY();
    // Design units (y up) to frame pixels (y down).
    designToPixels_ = Affine{sx, 0, 0, -sy, vp.minX(), vp.maxY()};
    Size f = view.getFrameSize();
    list_.frame = f;
    Rect area = intersect(vp, Rect(0, 0, f.width, f.height));
    clips_.push_back(area);
    push(nullptr, area);
}

namespace {

bool same(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

} // namespace

// A root's parent is nothing, whatever tree it was last drawn in, so its
// world is checked afresh; the nodes below keep theirs when it came out as
// it was.
void Canvas::root(const Node* n) {
    if (!n->isVisible()) return;
    if (!same(n->nodeToParentTransform(), n->world_)) n->transformDirty_ = true;
    node(n, Affine::identity(), false);
}

void Canvas::drawTree(const Node* root) {
    if (!root) return;
    // The caller may go on drawing in its own space afterwards.
    const Affine* caller = world_;
    this->root(root);
    if (caller) drawing(*caller);
}

void Canvas::node(const Node* n, const Affine& parentWorld, bool parentMoved) {
    if (!n->isVisible()) {
        // Its subtree is not walked now, so it must be worked out afresh
        // when it shows again.
        if (parentMoved) n->transformDirty_ = true;
        return;
    }
    bool moved = parentMoved || n->transformDirty_;
    if (moved) {
        n->world_ = parentWorld * n->nodeToParentTransform();
        n->transformDirty_ = false;
    }
    const Affine& world = n->world_;

    bool clipped = false;
    Rect local;
    if (n->clipRect(local)) {
        Rect r = intersect(clips_.back(), (designToPixels_ * world).apply(local));
        if (emptyRect(r)) {
            // Nothing of it can show; the nodes below were not brought up
            // to date, so the next walk works them out afresh.
            if (moved) n->transformDirty_ = true;
            return;
        }
        clips_.push_back(r);
        push(n, r);
        clipped = true;
    }

    const auto& kids = n->getChildren();
    size_t i = 0, count = kids.size();
    for (; i < count && kids[i]->getLocalZOrder() < 0; ++i) node(kids[i], world, moved);
    drawing(world);
    n->draw(*this);
    if (i < count) {
        // The children drew in their own spaces: back to this node's.
        do node(kids[i], world, moved);
        while (++i < count);
        drawing(world);
    }
    n->drawOver(*this);

    if (clipped) {
        clips_.pop_back();
        pop(n);
    }
}

void Canvas::push(const Node* n, const Rect& r) {
    DrawCommand c;
    c.kind = Kind::PushClip;
    c.node = n;
    c.clip = r;
    list_.commands.push_back(std::move(c));
}

void Canvas::pop(const Node* n) {
    DrawCommand c;
    c.kind = Kind::PopClip;
    c.node = n;
    c.clip = clips_.back();
    list_.commands.push_back(std::move(c));
}

DrawCommand& Canvas::triangles(const Node* n, const TexturePtr& texture) {
    // Consecutive pieces of one node with one texture go into one command.
    if (!list_.commands.empty()) {
        DrawCommand& last = list_.commands.back();
        if (last.kind == Kind::Triangles && last.node == n && last.texture == texture) return last;
    }
    DrawCommand c;
    c.kind = Kind::Triangles;
    c.node = n;
    c.texture = texture;
    list_.commands.push_back(std::move(c));
    return list_.commands.back();
}

void Canvas::quad(const Node* n, const TexturePtr& tex, const Affine& toPx, const Vec2 (&p)[4], const Vec2 (&uv)[4],
                  const Color4B (&col)[4]) {
    DrawCommand& c = triangles(n, tex);
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder) c.vertices.push_back(Vertex{toPx.apply(p[k]), uv[k], col[k]});
}

void Canvas::fill(const Node* n, const Affine& toPx, const Rect& r, Color4B color) {
    if (color.a == 0 || emptyRect(r)) return;
    Vec2 p[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
    Vec2 uv[4];
    Color4B col[4] = {color, color, color, color};
    quad(n, nullptr, toPx, p, uv, col);
}

namespace {

// Texture pixel of a point of a frame's picture (u right, v down, in the
// frame's unrotated size). A rotated frame is stored turned 90 degrees
// clockwise.
Vec2 texel(const SpriteFrame& f, float u, float v) {
    if (!f.rotated) return {f.rect.minX() + u, f.rect.minY() + v};
    return {f.rect.minX() + f.rect.size.height - v, f.rect.minY() + u};
}

} // namespace

void Canvas::framePiece(const Node* n, const SpriteFrame& f, const Affine& toPx, const Rect& dest, float u0, float v0,
                        float u1, float v1, const Rect& part, Color4B color) {
    Rect d = intersect(dest, part);
    if (emptyRect(d) || color.a == 0) return;
    auto u = [&](float x) { return u0 + (x - dest.minX()) / dest.size.width * (u1 - u0); };
    // y grows upwards, v downwards: the bottom of dest is v1.
    auto v = [&](float y) { return v1 + (y - dest.minY()) / dest.size.height * (v0 - v1); };
    Vec2 p[4] = {{d.minX(), d.minY()}, {d.maxX(), d.minY()}, {d.maxX(), d.maxY()}, {d.minX(), d.maxY()}};
    Vec2 uv[4];
    for (int k = 0; k < 4; ++k) uv[k] = texel(f, u(p[k].x), v(p[k].y));
    Color4B col[4] = {color, color, color, color};
    quad(n, f.texture, toPx, p, uv, col);
}

void Canvas::text(const Node* n, TextRun&& run) {
    DrawCommand c;
    c.kind = Kind::Text;
    c.node = n;
    c.text = std::move(run);
    list_.commands.push_back(std::move(c));
}

// --- the painter -----------------------------------------------------------------

DrawList Painter::paint(const Scene* scene, const View& view) {
    DrawList list;
    Canvas canvas(list, view);
    if (scene && !Canvas::emptyRect(canvas.clip())) canvas.root(scene);
    return list;
}

DrawList Painter::paint(const Director& director) {
    View* view = director.getView();
    if (!view) return {};
    return paint(director.getRunningScene(), *view);
}

std::string Painter::fontFileFor(const std::string& fontPath) {
    if (auto* m = dynamic_cast<FontTextMeasurer*>(&textMeasurer())) return m->resolvedFont(fontPath);
    // Without the font measurer the labels are laid out with fixed metrics;
    // the picture still needs a real font.
    if (!fontPath.empty()) {
        std::string full = Files::fullPath(fontPath);
        if (Files::exists(full)) return full;
    }
    return Files::exists(kFallbackFontPath) ? kFallbackFontPath : "";
}

} // namespace eng
