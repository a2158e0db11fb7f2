#pragma once
// The step of a relative move, shared by MoveBy and the eased moves, and
// inlined where the frame's path calls it.
#include <cstring>

#include "eng/geometry.h"
#include "eng/node.h"

namespace eng {

namespace detail {
// Two floats in one register: the move's arithmetic on both axes at once
// (the same float operations, in the same order, as Vec2's).
typedef float Pair __attribute__((vector_size(8)));
inline Pair pairOf(Vec2 v) {
    Pair p;
    std::memcpy(&p, &v, sizeof p);
    return p;
}
inline Vec2 vecOf(Pair p) {
    Vec2 v;
    std::memcpy(static_cast<void*>(&v), &p, sizeof v);
    return v;
}
} // namespace detail

// start follows what others did to the node since `last` (the position the
// move set last); the move then puts the node at start + delta x progress.
// The target must be set.
inline void moveOn(Node* target, Vec2& start, Vec2& last, Vec2 delta, float progress) {
    using detail::Pair;
    const Pair s = detail::pairOf(start) + (detail::pairOf(target->getPosition()) - detail::pairOf(last));
    const Pair l = s + detail::pairOf(delta) * progress;
    start = detail::vecOf(s);
    last = detail::vecOf(l);
    target->setPosition(last);
}

// The same for a move that may have been stopped (no target: nothing happens).
inline void moveAlong(Node* target, Vec2& start, Vec2& last, Vec2 delta, float progress) {
    if (target) moveOn(target, start, last, delta, progress);
}

} // namespace eng
