/*
 * Makes window-sized tree roots, positioned by their lower-left corner, and finds their main
 * layer.
 */
#include "eng/scene.h"

#include "eng/director.h"
#include "eng/layer.h"

namespace eng {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene* Scene::create() {
    Scene* s = new Scene();
    s->init();
    s->autorelease();
    return s;
}

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

Node* Scene::mainLayer() const {
    // A child tagged 1 wins, whatever its type; otherwise the first Layer in z order is taken.
    if (Node* n = getChildByTag(1)) return n;
    for (Node* c : getChildren())
        if (dynamic_cast<Layer*>(c)) return c;
    return nullptr;
}

} // namespace eng
