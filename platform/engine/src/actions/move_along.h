#pragma once
// MoveBy::moveAlong, inlined where the frame's path calls it.
#include "eng/actions.h"
#include "eng/node.h"

namespace eng {

inline void MoveBy::moveAlong(float progress) {
    if (!target_) return;
    start_ += target_->getPosition() - last_;
    last_ = start_ + delta_ * progress;
    target_->setPosition(last_);
}

} // namespace eng
