#pragma once
// Touch widgets: the widget base, a picture button and a scroll view.
//
// Every touch-enabled widget has its own touch listener bound to itself
// (scene-graph priority, swallowing), so a widget is asked before the layer
// it sits in. A widget claims a touch only when it is touch-enabled, it and
// every widget above it are enabled, it and every node above it are
// visible, the point lies in its own rectangle (0, 0, w, h) (a zero scale
// hits nothing) and, inside scroll views, in each view's visible rectangle.
//
// Inside a scroll view a child widget reports its touch to the view; once
// the finger has moved more than kDragThreshold along a scrolling axis the
// view scrolls, the touch becomes the view's own for the rest of its life
// (it follows every later move) and the child lets go without clicking.
#include <functional>
#include <memory>
#include <string>

#include "eng/event_dispatcher.h"
#include "eng/node.h"
#include "eng/sprite.h"

namespace eng::ui {

class ScrollView;

class Widget : public Node {
public:
    using ClickCallback = std::function<void(Node* sender)>;

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // A widget that is not touch-enabled has no listener and takes nothing.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    // This widget and every widget above it are enabled.
    bool isEnabledWithAncestors() const;
    // This widget and every node above it are visible.
    bool isVisibleWithAncestors() const;
    // The world point lies in the own rectangle (never with a zero scale).
    bool hitTest(Vec2 world) const;
    // The world point lies in the view of every scroll view above.
    bool isInsideEnclosingViews(Vec2 world) const;
    ScrollView* getEnclosingScrollView() const;
    // All the claim rules above together.
    bool canClaim(Vec2 world) const;

    void onEnter() override;

protected:
    Widget();
    // Hands a touch this widget holds over to `to` (both touch-enabled);
    // false when it cannot.
    bool handTouchTo(Widget* to, Touch* t);
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}

private:
    void listen();

    bool enabled_ = true;
    bool touchEnabled_ = false;
    std::shared_ptr<TouchListener> listener_;
};

// A button of up to three sprite-frame images (normal, pressed while held,
// disabled; a missing one shows the normal image), centred in the button.
// Its content size is the normal image's, and it passes its colour and
// opacity on to the images. The click callback runs when a touch that it
// claimed is released over it.
class Button : public Widget {
public:
    // Frame names ("" for none; a missing frame gives an empty picture).
    static Button* create(const std::string& normalFrame, const std::string& pressedFrame = "",
                          const std::string& disabledFrame = "");
    // Frames (null for none).
    static Button* create(SpriteFramePtr normal, SpriteFramePtr pressed = {}, SpriteFramePtr disabled = {});

    // Re-initialise the images in place.
    void setImages(const std::string& normalFrame, const std::string& pressedFrame,
                   const std::string& disabledFrame);
    void setImages(SpriteFramePtr normal, SpriteFramePtr pressed, SpriteFramePtr disabled);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getPressedImage() const { return pressed_; }
    Sprite* getDisabledImage() const { return disabled_; }
    Sprite* getShownImage() const;

    void setOnClick(ClickCallback callback) { onClick_ = std::move(callback); }
    // Runs the click callback as a release over the button would, only
    // when the button and its widget ancestors are enabled.
    void click();
    bool isHighlighted() const { return highlighted_; }

    void setEnabled(bool enabled) override;
    void onExit() override;

protected:
    Button() = default;
    bool touchBegan(Touch* t) override;
    void touchMoved(Touch* t) override;
    void touchEnded(Touch* t) override;
    void touchCancelled(Touch* t) override;

private:
    void setImage(Sprite*& slot, Sprite* image);
    void placeImages();
    void updateShown();
    void finishPress(Touch* t, bool cancelled);
    void letGo();   // forgets the held touch, showing the normal image

    Sprite* normal_ = nullptr;   // children of the button
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    ClickCallback onClick_;
    bool highlighted_ = false;
    bool cancelled_ = false;
    int touchId_ = -1;
};

// A scrolling view. Its content size is the view; children added to it go
// into the inner container, whose size is never smaller than the view and
// whose position is the content offset (0 at the bottom-left, negative
// while scrolled towards the top). It starts showing the top of the inner
// container, and a new inner size keeps the top edge where it was.
class ScrollView : public Widget {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    static constexpr float kDragThreshold = 8;   // design units
    static constexpr float kBounceBackTime = 0.25f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }

    void setContentSize(const Size& viewSize) override;
    void setInnerSize(Size size);
    Size getInnerSize() const;
    Node* getInner() const { return inner_; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZ) override;
    void addChild(Node* child, int localZ, int tag) override;
    void addChild(Node* child, int localZ, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    Vec2 getContentOffset() const;
    void setContentOffset(Vec2 offset);   // clamped to the scroll range
    Vec2 getMinOffset() const;            // offset showing the top-right end
    void jumpToTop();
    void jumpToBottom();
    bool isDragging() const { return dragTouch_ >= 0; }
    bool isScrolling() const { return scrolling_; }
    // Children are drawn clipped to the view.
    bool isClippingEnabled() const { return true; }

    // Scroll bar look, recorded for the renderer.
    void setScrollBarEnabled(bool on) { barEnabled_ = on; }
    bool isScrollBarEnabled() const { return barEnabled_; }
    void setScrollBarColor(Color3B c) { barColor_ = c; }
    Color3B getScrollBarColor() const { return barColor_; }
    void setScrollBarOpacity(uint8_t o) { barOpacity_ = o; }
    uint8_t getScrollBarOpacity() const { return barOpacity_; }
    // Distance of the bar from the view's corner on both axes.
    void setScrollBarInset(Vec2 inset) { barInset_ = inset; }
    Vec2 getScrollBarInset() const { return barInset_; }
    void setScrollBarAutoHide(bool on) { barAutoHide_ = on; }
    bool isScrollBarAutoHide() const { return barAutoHide_; }
    void setScrollBarAutoHideTime(float seconds) { barAutoHideTime_ = seconds; }
    float getScrollBarAutoHideTime() const { return barAutoHideTime_; }
    // Whether the bar shows now (auto-hidden that long after the last scroll).
    bool isScrollBarShown() const;
    // The vertical bar in the view's space (empty when nothing scrolls).
    Rect getScrollBarRect() const;

    bool clipRect(Rect& out) const override;      // the view
    void drawOver(Canvas& canvas) const override;   // the scroll bar

    // Reports from child widgets holding a touch.
    void childTouchBegan(Touch* t) { beginDrag(t); }
    bool childTouchMoved(Touch* t) { return dragTo(t); }   // true once it scrolls
    void childTouchEnded(Touch* t) { endDrag(t->getId()); }
    void childTouchLost(int touchId) { endDrag(touchId); }   // the child left the scene holding it

    void update(float dt) override;

protected:
    ScrollView() = default;
    bool touchBegan(Touch* t) override;
    void touchMoved(Touch* t) override;
    void touchEnded(Touch* t) override;
    void touchCancelled(Touch* t) override;

private:
    void beginDrag(Touch* t);
    bool dragTo(Touch* t);
    void endDrag(int touchId);
    Vec2 clamped(Vec2 offset) const;
    bool scrollsX() const { return direction_ == Direction::Horizontal || direction_ == Direction::Both; }
    bool scrollsY() const { return direction_ == Direction::Vertical || direction_ == Direction::Both; }

    Node* inner_ = nullptr;   // child of the view
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    int dragTouch_ = -1;
    bool scrolling_ = false;
    Vec2 dragStart_, dragLast_;   // in the view's space
    bool bouncing_ = false;
    float bounceTime_ = 0;
    Vec2 bounceFrom_, bounceTo_;

    bool barEnabled_ = true;
    Color3B barColor_{128, 128, 128};
    uint8_t barOpacity_ = 160;
    Vec2 barInset_{4, 4};
    bool barAutoHide_ = true;
    float barAutoHideTime_ = 1;
    bool everScrolled_ = false;
    double lastScrollTime_ = 0;
};

} // namespace eng::ui
