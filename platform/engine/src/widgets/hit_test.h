#pragma once
// Hit tests shared by menus and widgets.
#include <cmath>

#include "eng/node.h"

namespace eng::widgets_detail {

// Whether a world point lies in the node's own rectangle (0, 0, w, h).
// A node whose transform is degenerate (a zero scale on it or an
// ancestor) hits nothing.
inline bool hitsOwnRect(const Node* n, Vec2 world) {
    Affine m = n->nodeToWorldTransform();
    float det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return false;
    Vec2 p = m.inverse().apply(world);
    const Size& s = n->getContentSize();
    return Rect(0, 0, s.width, s.height).contains(p);
}

// The node and every ancestor are visible.
inline bool visibleWithAncestors(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

} // namespace eng::widgets_detail
