#pragma once
// A full-window layer: placed by its lower-left corner, scaled and turned
// about its centre. Its virtual input methods are called by listeners that
// the listenFor... helpers register, bound to the layer (scene-graph
// priority), so children with listeners come first.
#include <memory>

#include "eng/event_dispatcher.h"
#include "eng/node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();   // autoreleased
    bool init() override;

    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
    virtual void onKeyPressed(int keyCode) {}
    virtual void onKeyReleased(int keyCode) {}
    virtual void onAcceleration(const Acceleration& a) {}

    // Each registers one listener (a second call returns the first one).
    std::shared_ptr<TouchListener> listenForTouches(bool swallow = true);
    std::shared_ptr<KeyboardListener> listenForKeys();
    std::shared_ptr<AccelerationListener> listenForAcceleration();

protected:
    Layer();

private:
    std::weak_ptr<TouchListener> touch_;
    std::weak_ptr<KeyboardListener> keys_;
    std::weak_ptr<AccelerationListener> accel_;
};

} // namespace eng
