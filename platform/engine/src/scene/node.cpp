#include "eng/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "eng/action_manager.h"
#include "eng/event_dispatcher.h"
#include "eng/log.h"
#include "eng/scene.h"
#include "eng/scheduler.h"

namespace eng {

namespace {
// Grows with every insertion into any parent, so a larger stamp means a later arrival.
uint64_t g_arrival = 0;
constexpr float kPi = 3.14159265358979323846f;
} // namespace

Node::Node() = default;

// The autorelease pool will release the new node at its next drain, so add it to a parent or
// retain it before then.
Node* Node::create() {
    Node* n = new Node();
    n->init();
    n->autorelease();
    return n;
}

Node::~Node() {
    // Listeners hold no reference to their node, so they must not outlive it.
    EventDispatcher::instance().removeListenersForNode(this);
    for (Node* c : children_) {
        // A child that someone else retains lives on, so its parent pointer is cleared before the
        // release. No exit hooks run here.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
}

// typeid on the object gives the derived class's name. The demangled text is allocated with malloc
// and so must be freed; if demangling fails, the raw name is returned.
std::string Node::className() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    char* d = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : raw;
    std::free(d);
    return out;
}

// Multiplies up the tree until a parent does not cascade. An opacity of 128 under a cascading
// parent shown at 128 gives 128 * 128 / 255 = 64, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_)
        return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
    return opacity_;
}

// The same rule for each channel: 200 under a parent's 100 gives 78.
Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                static_cast<uint8_t>(color_.b * p.b / 255)};
    }
    return color_;
}

void Node::setUserObject(Ref* o) {
    if (o == userObject_) return;
    // The new object is retained before the old one is released, since the old one may hold the
    // last other reference to it.
    if (o) o->retain();
    Ref* old = userObject_;
    userObject_ = o;
    if (old) old->release();
}

// --- tree -------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

// A refused child is left as it was: its tag and name only change when it
// is added.
bool Node::canAdopt(const Node* child) const {
    if (!child) {
        log("Node::addChild: no child given");
        return false;
    }
    if (child == this || child->parent_) {
        log("Node::addChild: the node already has a parent; not added");
        return false;
    }
    // The topmost ancestor has no parent and so passes the test above. Adopting it would close a
    // loop, and the walks up the tree would never end.
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == child) {
            log("Node::addChild: a node cannot become a child of its own descendant");
            return false;
        }
    return true;
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!canAdopt(child)) return;
    child->tag_ = tag;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (!canAdopt(child)) return;
    child->name_ = name;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ) {
    if (!canAdopt(child)) return;
    child->retain();
    child->parent_ = this;
    child->transformDirty_ = true;   // a new parent: a new world
    insertChild(child, localZ);
    childrenChanged();
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Needs children_ already sorted by z. With siblings at 0, 0 and 5, a new child of z 0 goes to
// index 2, before the 5.
void Node::insertChild(Node* child, int localZ) {
    child->localZ_ = localZ;
    child->arrival_ = ++g_arrival;
    // The newest of its z goes after every sibling with a z not above it.
    auto it = std::upper_bound(children_.begin(), children_.end(), localZ,
                               [](int z, const Node* n) { return z < n->localZ_; });
    children_.insert(it, child);
}

// The child is taken out first, because its z may have changed and the search needs a sorted list.
// It gets a new arrival stamp, so even an unchanged z moves it behind its equals.
void Node::sortChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, child->localZ_);
}

void Node::setLocalZOrder(int z) {
    // Stored first, as sortChild reads the new value from the child.
    localZ_ = z;
    if (parent_) parent_->sortChild(this);
}

void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) return;
    child->setLocalZOrder(localZ);
}

// Among children sharing a tag, the first in z order is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // Keep it alive through its exit hooks, which may remove other nodes.
    child->retain();
    // Exit hooks run only for a child that has entered, and while it is still attached.
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions, callbacks and listeners, ready to be added
    // again.
    if (cleanup) child->cleanup();
    // Looked up only now, because a hook may have changed the list or already removed this child.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();   // the parent's reference
        childrenChanged();
    }
    // May free the child, if the parent held the last other reference.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> copy = children_;
    // An exit hook may remove a sibling still waiting in the copy. This reference keeps it alive
    // until its turn, when removeChild finds another parent and returns.
    for (Node* c : copy) c->retain();
    for (Node* c : copy) {
        removeChild(c, cleanup);
        c->release();
    }
}

// The node may be freed by this call, so a caller without its own reference must not use it
// afterwards.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Null when the top of the tree is not a Scene, as for a detached branch.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- transforms ---------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    // Unturned nodes (most) need no trigonometry: cos(+-0) is 1 and
    // sin(+-0) the zero itself.
    float cs = 1, sn = rotation_;
    if (rotation_ != 0) {
        float rad = rotation_ * kPi / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Vec2 ap = getAnchorPointInPoints();
    // Clockwise rotation in a y-up space; scale and turn about the anchor.
    Affine m;
    m.a = cs * scaleX_;
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    Vec2 origin = ignoreAnchor_ ? position_ + ap : position_;
    m.tx = origin.x - (m.a * ap.x + m.c * ap.y);
    m.ty = origin.y - (m.b * ap.x + m.d * ap.y);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each parent goes on the left, so the node's own transform applies first. Nothing is cached:
    // the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
// Measured from the anchor: with an anchor at (50, 25), a world point that maps to (60, 25) gives
// (10, 0).
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }

Vec2 Node::convertTouchToNodeSpace(const Touch* t) const {
    return t ? convertToNodeSpace(t->getLocation()) : Vec2();
}

// Given in the parent's space and based on this node's size alone; children reaching outside are
// not included.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height));
}

// --- life cycle -------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their hooks enters through
    // addChild. The running_ test below keeps such a child from entering twice.
    running_ = true;
    resume();
    // A hook may add or remove children, which would invalidate iterators into children_.
    std::vector<Node*> copy = children_;
    for (Node* c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> copy = children_;
    for (Node* c : copy)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> copy = children_;
    for (Node* c : copy)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

// Goes from parent to child: this node is paused and no longer running by the time its children
// exit.
void Node::onExit() {
    pause();
    running_ = false;
    std::vector<Node*> copy = children_;
    for (Node* c : copy)
        if (c->parent_ == this && c->running_) c->onExit();
}

// Strips actions, callbacks and listeners from the whole subtree but leaves it connected. A node
// used again afterwards must set them up anew.
void Node::cleanup() {
    ActionManager::instance().removeAllActionsFromTarget(this);
    Scheduler::instance().unscheduleAll(this);
    EventDispatcher::instance().removeListenersForNode(this);
    std::vector<Node*> copy = children_;
    for (Node* c : copy)
        if (c->parent_ == this) c->cleanup();
}

// Acts on this node alone; during an exit each child pauses itself in its own onExit.
void Node::pause() {
    paused_ = true;
    ActionManager::instance().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    ActionManager::instance().resumeTarget(this);
}

// --- actions ------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: no action given");
        return nullptr;
    }
    // An action given to a node that has not entered is added paused, and the resume in onEnter
    // starts it.
    ActionManager::instance().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) {
    if (action) ActionManager::instance().removeAction(action);
}
void Node::stopActionByTag(int tag) { ActionManager::instance().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return ActionManager::instance().getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::getNumberOfRunningActions() const {
    return ActionManager::instance().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- scheduled callbacks ---------------------------------------------------------------

void Node::scheduleUpdate() { Scheduler::instance().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Scheduler::instance().unscheduleUpdate(this); }
bool Node::isUpdateScheduled() const { return Scheduler::instance().isUpdateScheduled(this); }
// The key is the handle for unschedule and isScheduled on this node.
void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Scheduler::instance().schedule(this, std::move(callback), interval, key);
}
void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::instance().isScheduled(this, key); }
// Makes the same scheduler call as cleanup, but leaves actions, listeners and children alone.
void Node::unscheduleAllCallbacks() { Scheduler::instance().unscheduleAll(this); }

} // namespace eng
