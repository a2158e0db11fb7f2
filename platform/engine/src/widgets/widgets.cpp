#include "eng/widgets.h"

#include <algorithm>
#include <cmath>

#include "eng/canvas.h"
#include "eng/journal.h"
#include "eng/touch.h"
#include "hit_test.h"

namespace eng::ui {

// ---- Widget ----------------------------------------------------------------

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

void Widget::listen() {
    widgets_detail::listenForTouches(listener_, this, &Widget::touchBegan, &Widget::touchMoved, &Widget::touchEnded,
                                     &Widget::touchCancelled);
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (enabled) {
        listen();
    } else if (listener_) {
        EventDispatcher::instance().removeListener(listener_.get());
        listener_.reset();
    }
}

void Widget::onEnter() {
    Node::onEnter();
    if (touchEnabled_) listen();
}

// Plain nodes on the way up are passed over; one disabled widget above is enough to disable this
// one.
bool Widget::isEnabledWithAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->isEnabled()) return false;
    return true;
}

bool Widget::isVisibleWithAncestors() const { return widgets_detail::visibleWithAncestors(this); }

bool Widget::hitTest(Vec2 world) const { return widgets_detail::hitsOwnRect(this, world); }

ScrollView* Widget::getEnclosingScrollView() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
    return nullptr;
}

// Checks all the scroll views above, not just the nearest, so a child that has been scrolled out
// of view cannot be touched where it no longer shows.
bool Widget::isInsideEnclosingViews(Vec2 world) const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* sv = dynamic_cast<ScrollView*>(n); sv && !sv->hitTest(world)) return false;
    return true;
}

bool Widget::handTouchTo(Widget* to, Touch* t) {
    return listener_ && to && to->listener_ &&
           EventDispatcher::instance().handOverTouch(t->getId(), listener_.get(), to->listener_);
}

bool Widget::canClaim(Vec2 world) const {
    return touchEnabled_ && isEnabledWithAncestors() && isVisibleWithAncestors() && hitTest(world) &&
           isInsideEnclosingViews(world);
}

// ---- Button ------------------------------------------------------------------

Button* Button::create(const std::string& normalFrame, const std::string& pressedFrame,
                       const std::string& disabledFrame) {
    auto* b = new Button();
    b->setCascadeOpacityEnabled(true);
    b->setCascadeColorEnabled(true);
    b->setImages(normalFrame, pressedFrame, disabledFrame);
    b->setTouchEnabled(true);
    b->autorelease();
    return b;
}

Button* Button::create(SpriteFramePtr normal, SpriteFramePtr pressed, SpriteFramePtr disabled) {
    auto* b = new Button();
    b->setCascadeOpacityEnabled(true);
    b->setCascadeColorEnabled(true);
    b->setImages(std::move(normal), std::move(pressed), std::move(disabled));
    b->setTouchEnabled(true);
    b->autorelease();
    return b;
}

// Removes the old sprite with cleanup and clears the slot, so no pointer to a removed child stays
// behind. A null image leaves the slot empty.
void Button::setImage(Sprite*& slot, Sprite* image) {
    if (slot) {
        removeChild(slot, true);
        slot = nullptr;
    }
    if (!image) return;
    slot = image;
    addChild(slot);
}

void Button::setImages(const std::string& normalFrame, const std::string& pressedFrame,
                       const std::string& disabledFrame) {
    // An empty name gives null, which setImage takes as no picture for that state.
    auto make = [](const std::string& name) { return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name); };
    setImage(normal_, make(normalFrame));
    setImage(pressed_, make(pressedFrame));
    setImage(disabled_, make(disabledFrame));
    placeImages();
}

void Button::setImages(SpriteFramePtr normal, SpriteFramePtr pressed, SpriteFramePtr disabled) {
    auto make = [](SpriteFramePtr f) { return f ? Sprite::createWithSpriteFrame(std::move(f)) : nullptr; };
    setImage(normal_, make(std::move(normal)));
    setImage(pressed_, make(std::move(pressed)));
    setImage(disabled_, make(std::move(disabled)));
    placeImages();
}

// The normal image alone sets the button's size, and the others are centred on it. For a 100 by 40
// normal image they all sit at (50, 20), even if the pressed one is larger.
void Button::placeImages() {
    Size s = normal_ ? normal_->getContentSize() : Size();
    setContentSize(s);
    for (Sprite* img : {normal_, pressed_, disabled_}) {
        if (!img) continue;
        img->setAnchorPoint({0.5f, 0.5f});
        img->setPosition(Vec2(s.width / 2, s.height / 2));
    }
    updateShown();
}

Sprite* Button::getShownImage() const {
    if (!isEnabled()) return disabled_ ? disabled_ : normal_;
    if (highlighted_ && pressed_) return pressed_;
    return normal_;
}

void Button::updateShown() {
    Sprite* shown = getShownImage();
    for (Sprite* img : {normal_, pressed_, disabled_})
        if (img) img->setVisible(img == shown);
}

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    updateShown();
}

void Button::click() {
    // Checked again here because click may also be called without a touch.
    if (!isEnabledWithAncestors() || !onClick_) return;
    // The callback may remove the button or replace its own callback.
    ClickCallback cb = onClick_;
    retain();
    cb(this);
    Ref::release();
}

bool Button::touchBegan(Touch* t) {
    if (touchId_ >= 0 || !canClaim(t->getLocation())) return false;
    touchId_ = t->getId();
    cancelled_ = false;
    highlighted_ = true;
    updateShown();
    // Lets the view follow the finger from the start, so a drag that begins on a button can still
    // scroll.
    if (ScrollView* sv = getEnclosingScrollView()) sv->childTouchBegan(t);
    return true;
}

void Button::touchMoved(Touch* t) {
    if (t->getId() != touchId_) return;
    if (ScrollView* sv = getEnclosingScrollView(); sv && sv->childTouchMoved(t)) {
        // The drag became a scroll: the view follows the rest of this touch
        // and the button lets go of it without clicking.
        if (handTouchTo(sv, t)) {
            letGo();
            return;
        }
        // A view that takes no touches of its own cannot take this one:
        // the button keeps passing the moves on.
        cancelled_ = true;
    }
    highlighted_ = !cancelled_ && hitTest(t->getLocation());
    updateShown();
}

void Button::letGo() {
    touchId_ = -1;
    highlighted_ = false;
    cancelled_ = false;
    updateShown();
}

void Button::finishPress(Touch* t, bool cancelled) {
    const bool doClick =
        !cancelled && !cancelled_ && hitTest(t->getLocation()) && isInsideEnclosingViews(t->getLocation());
    letGo();
    retain();
    if (ScrollView* sv = getEnclosingScrollView()) sv->childTouchEnded(t);
    if (doClick) click();
    Ref::release();
}

void Button::touchEnded(Touch* t) {
    if (t->getId() == touchId_) finishPress(t, false);
}

void Button::touchCancelled(Touch* t) {
    if (t->getId() == touchId_) finishPress(t, true);
}

void Button::onExit() {
    // The touch reaches nobody any more: the view must not wait for its end.
    if (touchId_ >= 0)
        if (ScrollView* sv = getEnclosingScrollView()) sv->childTouchLost(touchId_);
    letGo();
    Widget::onExit();
}

// ---- ScrollView ----------------------------------------------------------------

ScrollView* ScrollView::create() {
    auto* sv = new ScrollView();
    sv->init();
    sv->autorelease();
    return sv;
}

bool ScrollView::init() {
    setAnchorPoint({0, 0});
    inner_ = Node::create();
    inner_->setAnchorPoint({0, 0});
    Node::addChild(inner_, 0);   // the base's own insert: the one-argument form would land in the override
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& viewSize) {
    Node::setContentSize(viewSize);
    // inner_ may not exist yet if the size is set before init. Otherwise the content is grown to
    // at least the new view size and its offset is clamped again.
    if (inner_) setInnerSize(inner_->getContentSize());
}

Size ScrollView::getInnerSize() const { return inner_ ? inner_->getContentSize() : Size(); }

// The content is at least as large as the view on both axes. Growing from 100 to 300 in a view 100
// high, with y at 0, puts the top at 100 and moves y to 100 - 300 = -200, which still shows the
// top.
void ScrollView::setInnerSize(Size size) {
    if (!inner_) return;
    const Size& view = getContentSize();
    Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    Vec2 pos = inner_->getPosition();
    float topBefore = pos.y + inner_->getContentSize().height;
    inner_->setContentSize(s);
    // Keep the top edge in place (a fresh view shows the top).
    inner_->setPosition(clamped(Vec2(pos.x, topBefore - s.height)));
}

// Children given to the view land in inner_, so they move with the content.
void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZ) { inner_->addChild(child, localZ); }
void ScrollView::addChild(Node* child, int localZ, int tag) { inner_->addChild(child, localZ, tag); }
void ScrollView::addChild(Node* child, int localZ, const std::string& name) { inner_->addChild(child, localZ, name); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_) inner_->removeChild(child, cleanup);
    else Node::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

// The lowest offset on each axis: content 300 high in a view 100 high gives -200, where its top
// edge meets the view's. Zero shows the bottom. The result is at most zero, which clamped relies
// on for a valid range.
Vec2 ScrollView::getMinOffset() const {
    const Size& view = getContentSize();
    Size in = getInnerSize();
    return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

Vec2 ScrollView::clamped(Vec2 o) const {
    Vec2 lo = getMinOffset();
    return {std::clamp(o.x, lo.x, 0.0f), std::clamp(o.y, lo.y, 0.0f)};
}

Vec2 ScrollView::getContentOffset() const { return inner_->getPosition(); }

void ScrollView::setContentOffset(Vec2 offset) {
    // Stops a running bounce, which would otherwise overwrite the new position on the next update.
    bouncing_ = false;
    inner_->setPosition(clamped(offset));
}

void ScrollView::jumpToTop() { setContentOffset({getContentOffset().x, getMinOffset().y}); }
void ScrollView::jumpToBottom() { setContentOffset({getContentOffset().x, 0}); }

bool ScrollView::isScrollBarShown() const {
    if (!barEnabled_ || getScrollBarRect().size.height <= 0) return false;
    if (!barAutoHide_ || scrolling_) return true;
    // Before the first scroll, an auto-hiding bar stays hidden. After that it remains for
    // barAutoHideTime_ past the last movement.
    return everScrolled_ && FrameClock::time() - lastScrollTime_ < barAutoHideTime_ - 1e-6;
}

// Returns an empty rectangle when there is nothing to scroll. The length follows the visible
// share: with a view of 100, content of 300 and no inset, the bar is 33.3 long and its y runs from
// 0 at the bottom to 66.7 at the top.
Rect ScrollView::getScrollBarRect() const {
    const Size& view = getContentSize();
    Size in = getInnerSize();
    if (!scrollsY() || in.height <= view.height || view.height <= 0) return {};
    constexpr float width = 4;
    float usable = std::max(0.0f, view.height - 2 * barInset_.y);
    float len = usable * view.height / in.height;
    Vec2 lo = getMinOffset();
    float f = lo.y < 0 ? std::clamp(getContentOffset().y / lo.y, 0.0f, 1.0f) : 0;   // 1 at the top
    float y = barInset_.y + (usable - len) * f;
    return {view.width - barInset_.x - width, y, width, len};
}

void ScrollView::beginDrag(Touch* t) {
    if (dragTouch_ >= 0) return;
    dragTouch_ = t->getId();
    scrolling_ = false;
    bouncing_ = false;
    // Points are kept in the view's own space, which does not shift as inner_ moves. dragStart_
    // stays fixed for the threshold test, while dragLast_ follows the finger.
    dragStart_ = dragLast_ = convertToNodeSpace(t->getLocation());
}

// Returns true once the drag counts as a scroll. Until then the finger must travel more than
// kDragThreshold along an axis that scrolls, so small movements leave a button's press alone.
bool ScrollView::dragTo(Touch* t) {
    if (t->getId() != dragTouch_ || !isEnabledWithAncestors()) return scrolling_;
    Vec2 p = convertToNodeSpace(t->getLocation());
    if (!scrolling_) {
        Vec2 d = p - dragStart_;
        float along = std::max(scrollsX() ? std::fabs(d.x) : 0.0f, scrollsY() ? std::fabs(d.y) : 0.0f);
        if (along <= kDragThreshold) return false;
        scrolling_ = true;
    }
    // dragLast_ still holds the press point when the threshold is first passed, so the distance
    // covered so far is applied in one step.
    Vec2 delta = p - dragLast_;
    dragLast_ = p;
    if (!scrollsX()) delta.x = 0;
    if (!scrollsY()) delta.y = 0;
    Vec2 o = getContentOffset() + delta;
    if (bounce_) {
        // Past an end the content follows the finger at half speed.
        Vec2 c = clamped(o);
        o = c + (o - c) * 0.5f;
        Vec2 view(getContentSize().width, getContentSize().height);
        // Limits the overshoot to half the view: 50 past the end for a view 100 wide.
        o.x = std::clamp(o.x, c.x - view.x / 2, c.x + view.x / 2);
        o.y = std::clamp(o.y, c.y - view.y / 2, c.y + view.y / 2);
    } else {
        o = clamped(o);
    }
    inner_->setPosition(o);
    everScrolled_ = true;
    lastScrollTime_ = FrameClock::time();
    return true;
}

void ScrollView::endDrag(int touchId) {
    if (touchId != dragTouch_) return;
    dragTouch_ = -1;
    if (scrolling_) lastScrollTime_ = FrameClock::time();
    scrolling_ = false;
    Vec2 o = getContentOffset();
    Vec2 c = clamped(o);
    if (!isRunning()) {
        inner_->setPosition(c);   // no frames come to bounce it back
    } else if (!(o == c)) {
        bouncing_ = true;
        bounceTime_ = 0;
        bounceFrom_ = o;
        bounceTo_ = c;
        scheduleUpdate();
    }
}

void ScrollView::update(float dt) {
    if (!bouncing_) {
        unscheduleUpdate();
        return;
    }
    bounceTime_ += dt;
    float f = std::min(1.0f, (bounceTime_ + 1e-6f) / kBounceBackTime);
    // Follows a quarter sine wave, quick at first and slow at the end: half the time covers about
    // 0.71 of the way. Capping f at 1 makes the last step land on bounceTo_.
    float e = std::sin(f * 1.57079632679f);
    inner_->setPosition(bounceFrom_ + (bounceTo_ - bounceFrom_) * e);
    // scrolling_ is already false during the bounce, so refreshing the time keeps an auto-hiding
    // bar visible until the content settles.
    lastScrollTime_ = FrameClock::time();
    if (f >= 1) {
        bouncing_ = false;
        unscheduleUpdate();
    }
}

bool ScrollView::touchBegan(Touch* t) {
    // A second finger is refused while a drag is on, including one that came in through a child
    // button.
    if (dragTouch_ >= 0 || !canClaim(t->getLocation())) return false;
    beginDrag(t);
    return true;
}

void ScrollView::touchMoved(Touch* t) { dragTo(t); }
void ScrollView::touchEnded(Touch* t) { endDrag(t->getId()); }
void ScrollView::touchCancelled(Touch* t) { endDrag(t->getId()); }

bool ScrollView::clipRect(Rect& out) const {
    if (!isClippingEnabled()) return false;
    const Size& v = getContentSize();
    out = Rect(0, 0, v.width, v.height);
    return true;
}

void ScrollView::drawOver(Canvas& canvas) const {
    if (!isScrollBarEnabled() || !isScrollBarShown()) return;
    Rect bar = getScrollBarRect();
    if (Canvas::emptyRect(bar)) return;
    Color4B c(barColor_, Canvas::mul8(barOpacity_, getDisplayedOpacity()));
    canvas.fill(this, canvas.toPixels(), bar, c);
}

} // namespace eng::ui
