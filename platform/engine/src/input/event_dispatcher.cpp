#include "eng/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "eng/director.h"
#include "eng/log.h"
#include "eng/node.h"
#include "eng/scene.h"

namespace eng {

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher d;
    return d;
}

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher::addListener: no listener or no node; not added");
        return;
    }
    // A listener serves one node at a time; adding it again would overwrite node_ while its old
    // entry is still in the list.
    if (listener->registered_) {
        log("EventDispatcher::addListener: the listener is already added; ignored");
        return;
    }
    listener->node_ = node;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    (*it)->registered_ = false;
    (*it)->node_ = nullptr;
    listeners_.erase(it);
}

// Resetting the listener matters as much as erasing it: a held touch or a list being walked may
// still own it, and deliverable then turns it away.
void EventDispatcher::removeListenersForNode(Node* node) {
    if (!node) return;
    auto it = std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) {
        if (l->node_ != node) return false;
        l->registered_ = false;
        l->node_ = nullptr;
        return true;
    });
    listeners_.erase(it, listeners_.end());
}

std::vector<std::shared_ptr<EventListener>> EventDispatcher::listenersForNode(const Node* node) const {
    std::vector<std::shared_ptr<EventListener>> out;
    for (auto& l : listeners_)
        if (l->node_ == node) out.push_back(l);
    return out;
}

bool EventDispatcher::inputBlocked() const {
    Director& d = Director::instance();
    return d.isInTransition() || !d.getRunningScene() || d.isEnded();
}

bool EventDispatcher::deliverable(const EventListener& l) const {
    return l.registered_ && l.enabled_ && l.node_ && l.node_->isRunning() && !l.node_->isPaused();
}

namespace {
// Reverse drawing order: children with z >= 0 (highest z, then newest,
// first), the node, then children with z < 0.
void priorityOrder(Node* n, std::vector<Node*>& out) {
    // Needs the children sorted by rising z. Children with z -1, 0 and 2 come out as 2, 0, the
    // node itself, then -1.
    const auto& kids = n->getChildren();
    size_t i = kids.size();
    while (i > 0 && kids[i - 1]->getLocalZOrder() >= 0) priorityOrder(kids[--i], out);
    out.push_back(n);
    while (i > 0) priorityOrder(kids[--i], out);
}
} // namespace

std::vector<std::shared_ptr<EventListener>> EventDispatcher::ordered(EventListener::Kind kind) const {
    std::vector<std::shared_ptr<EventListener>> out;
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return out;
    // Grouping by node first means one walk of the tree is enough. Listeners on nodes outside the
    // running scene drop out, and those on the same node keep the order in which they were added.
    std::unordered_map<const Node*, std::vector<std::shared_ptr<EventListener>>> byNode;
    for (auto& l : listeners_)
        if (l->kind_ == kind && l->registered_) byNode[l->node_].push_back(l);
    if (byNode.empty()) return out;
    std::vector<Node*> nodes;
    priorityOrder(scene, nodes);
    for (Node* n : nodes) {
        auto it = byNode.find(n);
        if (it == byNode.end()) continue;
        for (auto& l : it->second) out.push_back(l);
    }
    return out;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    if (inputBlocked()) return;
    if (touches_.count(id)) {
        // The platform lost the end of this touch: close it before reusing the id.
        finishTouch(id, touches_[id].touch->getLocation(), true);
    }
    // Collected after a leftover touch is closed, because its cancel callbacks may change the
    // listeners or the tree.
    auto listeners = ordered(EventListener::Kind::Touch);
    ActiveTouch active;
    active.touch = std::make_unique<Touch>(id, location);
    Touch* touch = active.touch.get();
    for (auto& base : listeners) {
        if (!deliverable(*base)) continue;
        auto l = std::static_pointer_cast<TouchListener>(base);
        if (!l->onBegan) continue;
        if (!l->onBegan(touch)) continue;
        active.claimers.push_back(l);
        // A listener must claim the touch before it can swallow it; one that returns false lets
        // the touch go on to the nodes below.
        if (l->isSwallowTouches()) break;
    }
    // A touch nobody claimed is forgotten, so its later moves and its end are ignored.
    if (!active.claimers.empty()) touches_[id] = std::move(active);
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    if (inputBlocked()) return;
    Touch* touch = it->second.touch.get();
    touch->moveTo(location);
    auto claimers = it->second.claimers;
    for (auto& l : claimers)
        if (deliverable(*l) && l->onMoved) l->onMoved(touch);
}

void EventDispatcher::touchEnded(int id, Vec2 location) { finishTouch(id, location, false); }
void EventDispatcher::touchCancelled(int id, Vec2 location) { finishTouch(id, location, true); }

void EventDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Taken out of the map before the callbacks, so one that starts or ends a touch with the same
    // id does not meet the old entry.
    ActiveTouch active = std::move(it->second);
    touches_.erase(it);
    // Blocked input still forgets the touch, but its claimers hear nothing.
    if (inputBlocked()) return;
    active.touch->moveTo(location);
    for (auto& l : active.claimers) {
        if (!deliverable(*l)) continue;
        auto& fn = cancelled ? l->onCancelled : l->onEnded;
        if (fn) fn(active.touch.get());
    }
}

bool EventDispatcher::handOverTouch(int id, const TouchListener* from, std::shared_ptr<TouchListener> to) {
    auto it = touches_.find(id);
    if (it == touches_.end() || !to || !to->registered_) return false;
    auto& claimers = it->second.claimers;
    auto held = std::find_if(claimers.begin(), claimers.end(), [&](auto& l) { return l.get() == from; });
    if (held == claimers.end()) return false;
    if (std::any_of(claimers.begin(), claimers.end(), [&](auto& l) { return l == to; })) claimers.erase(held);
    else *held = std::move(to);   // keeps its place among the claimers
    return true;
}

// Does not ask inputBlocked, unlike a normal end, and leaves each touch at its last location. The
// director calls it before it changes the scene, while the claimers' nodes can still receive the
// cancel.
void EventDispatcher::cancelAllTouches() {
    // The ids are copied because a callback may change touches_; each is looked up again below, as
    // an earlier callback may already have ended it.
    std::vector<int> ids;
    for (auto& [id, t] : touches_) ids.push_back(id);
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        ActiveTouch active = std::move(it->second);
        touches_.erase(it);
        for (auto& l : active.claimers)
            if (deliverable(*l) && l->onCancelled) l->onCancelled(active.touch.get());
    }
}

void EventDispatcher::keyPressed(int keyCode) {
    if (inputBlocked()) return;
    // Keys have no claimers and cannot be swallowed: each listener that is still deliverable at
    // its turn gets the press, in the same order as touches.
    for (auto& base : ordered(EventListener::Kind::Keyboard)) {
        if (!deliverable(*base)) continue;
        auto l = std::static_pointer_cast<KeyboardListener>(base);
        if (l->onPressed) l->onPressed(keyCode);
    }
}

void EventDispatcher::keyReleased(int keyCode) {
    if (inputBlocked()) return;
    for (auto& base : ordered(EventListener::Kind::Keyboard)) {
        if (!deliverable(*base)) continue;
        auto l = std::static_pointer_cast<KeyboardListener>(base);
        if (l->onReleased) l->onReleased(keyCode);
    }
}

void EventDispatcher::acceleration(const Acceleration& a) {
    if (inputBlocked()) return;
    for (auto& base : ordered(EventListener::Kind::Acceleration)) {
        if (!deliverable(*base)) continue;
        auto l = std::static_pointer_cast<AccelerationListener>(base);
        if (l->onAcceleration) l->onAcceleration(a);
    }
}

// Held touches are dropped without onCancelled. The listeners are reset as well, so that an owner
// who still has one can add it again.
void EventDispatcher::clear() {
    for (auto& l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    listeners_.clear();
    touches_.clear();
}

} // namespace eng
