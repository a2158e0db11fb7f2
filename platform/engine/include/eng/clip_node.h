#pragma once
// A node that shows its children only inside its stencil's rectangle. The
// stencil is referenced (retained), not parented: it may sit elsewhere in
// the tree too. Its bounding box, read in the clip node's own space, is the
// clipping rectangle ("the whole rectangle clips").
#include "eng/node.h"

namespace eng {

class ClipNode : public Node {
public:
    static ClipNode* create(Node* stencil = nullptr);   // autoreleased
    ~ClipNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    // Inverted: children show only outside the rectangle.
    void setInverted(bool v) { inverted_ = v; }
    bool isInverted() const { return inverted_; }

    // The clipping rectangle in the clip node's space; empty without a
    // stencil (then nothing is clipped).
    Rect getClipRect() const;
    // Whether a world point lies where the children show.
    bool showsWorldPoint(Vec2 world) const;

    // An inverted clip cannot be a rectangle: the children show whole.
    bool clipRect(Rect& out) const override;

protected:
    ClipNode() = default;

private:
    Node* stencil_ = nullptr;
    bool inverted_ = false;
};

} // namespace eng
