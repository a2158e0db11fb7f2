#include "eng/clip_node.h"

namespace eng {

ClipNode* ClipNode::create(Node* stencil) {
    auto* c = new ClipNode();
    c->setStencil(stencil);
    c->autorelease();
    return c;
}

ClipNode::~ClipNode() {
    if (stencil_) stencil_->release();
}

void ClipNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // Retained before the old one is released, since that release could otherwise destroy the new
    // stencil too.
    if (stencil) stencil->retain();
    if (stencil_) stencil_->release();
    stencil_ = stencil;
}

Rect ClipNode::getClipRect() const { return stencil_ ? stencil_->getBoundingBox() : Rect(); }

bool ClipNode::showsWorldPoint(Vec2 world) const {
    if (!stencil_) return true;   // nothing to clip with
    bool inside = getClipRect().contains(convertToNodeSpace(world));
    return inside != inverted_;
}

bool ClipNode::clipRect(Rect& out) const {
    if (!stencil_ || inverted_) return false;
    out = getClipRect();
    return true;
}

} // namespace eng
