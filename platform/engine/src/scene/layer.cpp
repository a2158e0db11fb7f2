/*
 * Makes window-sized nodes that can route touches, keys and acceleration to their own handler
 * methods. Each listen method registers a listener with the dispatcher and remembers it weakly, so
 * a repeated call returns the one still registered.
 */
#include "eng/layer.h"

#include "eng/director.h"

namespace eng {

// The position places the lower-left corner, while scaling and rotation still work about the
// middle.
Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create() {
    Layer* l = new Layer();
    l->init();
    l->autorelease();
    return l;
}

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

std::shared_ptr<TouchListener> Layer::listenForTouches(bool swallow) {
    // An existing listener comes back unchanged, so swallow counts only when a new one is made.
    if (auto l = touch_.lock(); l && l->isRegistered()) return l;
    auto l = TouchListener::create();
    l->setSwallowTouches(swallow);
    l->onBegan = [this](Touch* t) { return onTouchBegan(t); };
    l->onMoved = [this](Touch* t) { onTouchMoved(t); };
    l->onEnded = [this](Touch* t) { onTouchEnded(t); };
    l->onCancelled = [this](Touch* t) { onTouchCancelled(t); };
    // Registering with this ties the listener to the node, whose destructor removes it; the
    // callbacks hold a bare this.
    EventDispatcher::instance().addListener(l, this);
    touch_ = l;
    return l;
}

std::shared_ptr<KeyboardListener> Layer::listenForKeys() {
    if (auto l = keys_.lock(); l && l->isRegistered()) return l;
    auto l = KeyboardListener::create();
    l->onPressed = [this](int k) { onKeyPressed(k); };
    l->onReleased = [this](int k) { onKeyReleased(k); };
    EventDispatcher::instance().addListener(l, this);
    keys_ = l;
    return l;
}

std::shared_ptr<AccelerationListener> Layer::listenForAcceleration() {
    if (auto l = accel_.lock(); l && l->isRegistered()) return l;
    auto l = AccelerationListener::create([this](const Acceleration& a) { onAcceleration(a); });
    EventDispatcher::instance().addListener(l, this);
    accel_ = l;
    return l;
}

} // namespace eng
