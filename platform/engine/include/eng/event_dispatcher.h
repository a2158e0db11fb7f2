#pragma once
// Input listeners bound to nodes, dispatched with scene-graph priority.
//
// Delivery: input is delivered at once, between frames (the harness and the
// desktop runner call the dispatch functions before the next tick), which
// is the same as delivering it in frame step (1).
//
// Order: listeners are asked in reverse drawing order of the running scene:
// a node's children with z >= 0 before the node (highest z first, among
// equal z the newest first), then the node, then its children with z < 0.
// Several listeners on one node are asked in the order they were added.
//
// Rules: nothing is delivered while a scene transition runs; listeners of
// nodes not in the running scene, not running, or paused get nothing;
// listeners added during a dispatch get the next event, not this one;
// listeners removed (or whose node is removed) during a dispatch are not
// called. Visibility is not looked at here: menus and widgets test their
// own (and their ancestors') visibility before claiming.
//
// Touches: began goes down the order until a listener claims it (returns
// true); a claiming listener with swallowing stops it there. A touch nobody
// claimed is forgotten. Moved, ended
// and cancelled go only to the listeners that claimed that touch id.
// Several touch ids may be down at once, each claimed on its own.
// Keys: every keyboard listener of the running scene gets each press and
// release once, topmost first. Acceleration likewise.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "eng/touch.h"

namespace eng {

class Node;

class EventListener {
public:
    enum class Kind { Touch, Keyboard, Acceleration };
    virtual ~EventListener() = default;
    Kind kind() const { return kind_; }
    Node* node() const { return node_; }
    void setEnabled(bool v) { enabled_ = v; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind k) : kind_(k) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
    uint64_t order_ = 0;
};

class TouchListener : public EventListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::shared_ptr<TouchListener>(new TouchListener()); }
    std::function<bool(Touch*)> onBegan;   // returns whether the touch is claimed
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onEnded;
    std::function<void(Touch*)> onCancelled;
    void setSwallowTouches(bool v) { swallow_ = v; }
    bool isSwallowTouches() const { return swallow_; }

private:
    TouchListener() : EventListener(Kind::Touch) {}
    bool swallow_ = false;
};

class KeyboardListener : public EventListener {
public:
    static std::shared_ptr<KeyboardListener> create() { return std::shared_ptr<KeyboardListener>(new KeyboardListener()); }
    std::function<void(int keyCode)> onPressed;
    std::function<void(int keyCode)> onReleased;

private:
    KeyboardListener() : EventListener(Kind::Keyboard) {}
};

class AccelerationListener : public EventListener {
public:
    static std::shared_ptr<AccelerationListener> create(std::function<void(const Acceleration&)> fn = {}) {
        auto l = std::shared_ptr<AccelerationListener>(new AccelerationListener());
        l->onAcceleration = std::move(fn);
        return l;
    }
    std::function<void(const Acceleration&)> onAcceleration;

private:
    AccelerationListener() : EventListener(Kind::Acceleration) {}
};

class EventDispatcher {
public:
    static EventDispatcher& instance();

    // Binds the listener to the node with scene-graph priority. A listener
    // can be bound once; a second add is ignored with a log line.
    void addListener(std::shared_ptr<EventListener> listener, Node* node);
    void removeListener(EventListener* listener);
    void removeListenersForNode(Node* node);
    std::vector<std::shared_ptr<EventListener>> listenersForNode(const Node* node) const;
    size_t listenerCount() const { return listeners_.size(); }

    // Input, in design units.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);
    void acceleration(const Acceleration& a);

    // Claimers of every touch that is down get cancelled (the director
    // calls it when the scene changes, so no claimer waits for an end that
    // will not come).
    void cancelAllTouches();
    // Hands a touch that `from` claimed over to `to`: moved, ended and
    // cancelled of that id go to `to` from the next event on (a scroll view
    // taking over the drag a child began). False, with nothing changed,
    // when the touch is not down, `from` does not hold it or `to` is not
    // registered.
    bool handOverTouch(int id, const TouchListener* from, std::shared_ptr<TouchListener> to);
    // Whether a touch with that id is down and claimed by someone.
    bool isTouchDown(int id) const { return touches_.count(id) != 0; }
    void clear();   // every listener and touch (engine reset)

private:
    struct ActiveTouch {
        std::unique_ptr<Touch> touch;
        std::vector<std::shared_ptr<TouchListener>> claimers;
    };
    std::vector<std::shared_ptr<EventListener>> ordered(EventListener::Kind kind) const;
    bool deliverable(const EventListener& l) const;
    bool inputBlocked() const;
    void finishTouch(int id, Vec2 location, bool cancelled);

    std::vector<std::shared_ptr<EventListener>> listeners_;
    std::map<int, ActiveTouch> touches_;
    uint64_t nextOrder_ = 1;
};

} // namespace eng
