#pragma once
// A scene: the root of a tree the director runs. Window-sized, placed by
// its lower-left corner, scaled and turned about its centre.
#include "eng/node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();   // autoreleased
    bool init() override;

    // The scene's main layer: the child with tag 1, else the first child
    // that is a Layer; null when there is none.
    Node* mainLayer() const;

protected:
    Scene();
};

} // namespace eng
