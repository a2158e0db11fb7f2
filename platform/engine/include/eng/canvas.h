#pragma once
// What a node draws with: the painter hands each visible node a canvas
// (Node::draw, Node::drawOver) that turns pictures in the node's own space
// into draw-list commands in frame pixels. The canvas knows no widget; each
// widget says what it draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eng/affine.h"
#include "eng/draw_list.h"
#include "eng/geometry.h"
#include "eng/node.h"
#include "eng/texture.h"

namespace eng {

class View;

class Canvas {
public:
    // --- the node being drawn -------------------------------------------------
    // From the node's own space to frame pixels.
    const Affine& toPixels() {
        if (!toPixelsKnown_) {
            toPixels_ = designToPixels_ * *world_;
            toPixelsKnown_ = true;
        }
        return toPixels_;
    }
    // From design units (y up) to frame pixels (y down).
    const Affine& designToPixels() const { return designToPixels_; }
    // The clip in force, in frame pixels.
    const Rect& clip() const { return clips_.back(); }

    // --- primitives ------------------------------------------------------------
    // Every command names the node that asked for it (`n`). Transforms map
    // the given points to frame pixels.

    // A quad: corners (lower-left, lower-right, upper-right, upper-left),
    // their texture pixels and colours.
    void quad(const Node* n, const TexturePtr& tex, const Affine& toPx, const Vec2 (&p)[4], const Vec2 (&uv)[4],
              const Color4B (&col)[4]);
    // A plain rectangle; nothing for a transparent colour or an empty one.
    void fill(const Node* n, const Affine& toPx, const Rect& r, Color4B color);
    // A rectangle given directly in frame pixels.
    void fillPixels(const Node* n, const Rect& r, Color4B color) { fill(n, Affine::identity(), r, color); }
    // The part `part` (node space) of the picture that maps the frame's
    // picture region (u0..u1 right, v0..v1 down) onto dest.
    void framePiece(const Node* n, const SpriteFrame& f, const Affine& toPx, const Rect& dest, float u0, float v0,
                    float u1, float v1, const Rect& part, Color4B color);
    // A run of text, as laid out by its node.
    void text(const Node* n, TextRun&& run);
    // A whole tree drawn here as a root (parent transform: none), as a
    // transition draws the scenes it passes between.
    void drawTree(const Node* root);

    // --- helpers ---------------------------------------------------------------
    static Color4B shown(const Node* n) { return Color4B(n->getDisplayedColor(), n->getDisplayedOpacity()); }
    static uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
    static Color4B modulate(Color4B c, Color4B by) {
        return {mul8(c.r, by.r), mul8(c.g, by.g), mul8(c.b, by.b), mul8(c.a, by.a)};
    }
    static Rect intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
        float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool emptyRect(const Rect& r) { return !(r.size.width > 0 && r.size.height > 0); }
    // Pixels per unit of a transform (its area scale).
    static float pixelScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }
    // A frame with pixels to draw from.
    static bool drawable(const SpriteFrame& f) {
        return f.texture && !f.texture->empty() && f.rect.size.width > 0 && f.rect.size.height > 0;
    }

private:
    friend class Painter;
    Canvas(DrawList& list, const View& view);

    // The walk: parent before child, children below z 0, the node, the
    // others, then what the node draws over them. World transforms are
    // cached on the nodes and recomputed only below a node that moved.
    void node(const Node* n, const Affine& parentWorld, bool parentMoved);
    void root(const Node* n);
    void push(const Node* n, const Rect& r);
    void pop(const Node* n);
    // The node whose draw is called next.
    void drawing(const Affine& world) {
        world_ = &world;
        toPixelsKnown_ = false;
    }
    DrawCommand& triangles(const Node* n, const TexturePtr& texture);

    DrawList& list_;
    Affine designToPixels_;
    std::vector<Rect> clips_;
    const Affine* world_ = nullptr;
    Affine toPixels_;
    bool toPixelsKnown_ = false;
};

} // namespace eng
