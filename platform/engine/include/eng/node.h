#pragma once
// The scene-graph node: geometry, colour, tree, life cycle, actions and
// scheduled callbacks. Coordinates are design units with y up; rotation is
// in degrees, clockwise positive.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "eng/affine.h"
#include "eng/geometry.h"
#include "eng/ref.h"

namespace eng {

class Action;
class Canvas;
class Scene;
class Touch;

class Node : public Ref {
public:
    static Node* create();   // autoreleased
    virtual bool init() { return true; }
    ~Node() override;

    // The class name recorded in the journal ("layer" of a scene change) and
    // used by finders. Default: the demangled dynamic type name.
    virtual std::string className() const;
    // Text a node shows, for finders (labels override it).
    virtual std::optional<std::string> shownText() const { return std::nullopt; }

    // --- geometry --------------------------------------------------------
    // Not virtual: moves write it for every moving node in every frame.
    void setPosition(Vec2 p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    // Where a move writes (the position and the transform's dirty flag
    // share this line): what a frame over many nodes asks the cache for.
    const void* moveLine() const { return &position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(Vec2 a) { anchor_ = a; transformDirty_ = true; }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // Layers and scenes put their lower-left corner at their position but
    // still scale and turn about their anchor.
    void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchor_ = v; transformDirty_ = true; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s) { size_ = s; transformDirty_ = true; }
    const Size& getContentSize() const { return size_; }

    virtual void setScale(float s) { scaleX_ = scaleY_ = s; transformDirty_ = true; }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s) { scaleX_ = s; transformDirty_ = true; }
    virtual void setScaleY(float s) { scaleY_ = s; transformDirty_ = true; }
    float getScale() const { return scaleX_; }   // the x scale, as for a uniform scale
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees) { rotation_ = degrees; transformDirty_ = true; }
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // --- colour and opacity ------------------------------------------------
    // Displayed value = own value x the parent's displayed value / 255 when
    // the parent cascades, else the own value.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool v) { cascadeColor_ = v; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- identity ----------------------------------------------------------
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setUserObject(Ref* o);          // retained; the old one released
    Ref* getUserObject() const { return userObject_; }

    // --- tree ----------------------------------------------------------------
    static constexpr int kNoTag = -1;
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZ);
    virtual void addChild(Node* child, int localZ, int tag);
    virtual void addChild(Node* child, int localZ, const std::string& name);
    // In drawing order: by local z, then by arrival.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Node* getChildByTag(int tag) const;          // the first in child order
    Node* getChildByName(const std::string& name) const;
    template <class T> T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }

    // cleanup = stop the child's (and its descendants') actions and
    // callbacks and drop their listeners.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    virtual void setLocalZOrder(int z);   // re-sorts among the siblings (as the newest of its z)
    int getLocalZOrder() const { return localZ_; }
    void reorderChild(Node* child, int localZ);
    uint64_t getOrderOfArrival() const { return arrival_; }

    Scene* getScene() const;   // the scene at the root of this node's tree, if any

    // --- transforms ------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Like the above, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;
    Vec2 convertTouchToNodeSpace(const Touch* t) const;
    // The content rectangle after anchor, scale, rotation and position, as
    // an axis-aligned box in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- drawing (through the painter) ---------------------------------------------
    // What the node draws of itself, between its children below z 0 and the
    // others; a plain node draws nothing.
    virtual void draw(Canvas& canvas) const {}
    // The rectangle (in the node's space) that clips the node's own picture
    // and its children; false when it does not clip.
    virtual bool clipRect(Rect& out) const { return false; }
    // What the node draws over its children.
    virtual void drawOver(Canvas& canvas) const {}

    // --- life cycle ---------------------------------------------------------------
    // onEnter resumes the node's actions, callbacks and listeners; onExit
    // pauses them. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Removes the node's actions, callbacks and listeners, and its children's.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Pauses / resumes this node's own actions, callbacks and listeners.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- actions (through the action manager) ------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduled callbacks (through the scheduler) ------------------------------------
    // The per-frame update calls update(dt) once a frame, from the frame
    // after it was scheduled.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt) {}
    // An interval timer: first called one interval after scheduling, then
    // every interval, with the time since the previous call. Re-scheduling
    // a key changes its interval and callback and keeps its timing.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();   // the update and every timer

protected:
    Node();
    // Overridable hook for subclasses that keep derived state in step with
    // their tree (called after a child was added or removed).
    virtual void childrenChanged() {}

private:
    bool canAdopt(const Node* child) const;   // logs why not
    void insertChild(Node* child, int localZ);
    void sortChild(Node* child);
    void detachChild(size_t index, bool cleanup);

    // What a move writes in every frame, together in the object's second
    // 16 bytes (so in one cache line for any 16-byte aligned allocation):
    // the position and the flag that the painter's world transform of the
    // node (world_, below) must be worked out again, because the node's own
    // transform changed (or it got a new parent) since the painter did.
    alignas(8) Vec2 position_;
    mutable bool transformDirty_ = true;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    int tag_ = kNoTag;
    std::string name_;
    Ref* userObject_ = nullptr;
    int localZ_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
    bool paused_ = false;
    // The painter's world transform of the node, kept from frame to frame
    // (see transformDirty_).
    friend class Canvas;
    mutable Affine world_;
};

} // namespace eng
