#pragma once
// Hit tests and touch wiring shared by menus and widgets.
#include <cmath>
#include <memory>

#include "eng/event_dispatcher.h"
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

// Registers for `owner` a listener that swallows the touches it claims and
// hands each phase to the owner's handlers (virtual ones stay virtual).
// Cleanup drops a node's listeners, so a node added again listens again;
// one still registered is kept.
template <class Owner>
void listenForTouches(std::shared_ptr<TouchListener>& listener, Owner* owner, bool (Owner::*began)(Touch*),
                      void (Owner::*moved)(Touch*), void (Owner::*ended)(Touch*), void (Owner::*cancelled)(Touch*)) {
    if (listener && listener->isRegistered()) return;
    listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [owner, began](Touch* t) { return (owner->*began)(t); };
    listener->onMoved = [owner, moved](Touch* t) { (owner->*moved)(t); };
    listener->onEnded = [owner, ended](Touch* t) { (owner->*ended)(t); };
    listener->onCancelled = [owner, cancelled](Touch* t) { (owner->*cancelled)(t); };
    EventDispatcher::instance().addListener(listener, owner);
}

} // namespace eng::widgets_detail
