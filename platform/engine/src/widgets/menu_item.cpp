/*
 * Implements menu entries that run a callback when activated. MenuItem holds the callback and the
 * selected and enabled flags; ImageMenuItem shows one of up to three child nodes to match those
 * flags, and ToggleMenuItem steps through a list of other items. The subclasses override selected,
 * unselected and setEnabled, first letting the base store the flag and then refreshing what is
 * shown.
 */
#include "eng/menu_item.h"

#include "eng/log.h"

namespace eng {

// ---- MenuItem ------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
    // Fading or tinting an item shows on its images.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    item->callback_ = std::move(callback);
    item->autorelease();
    return item;
}

// Does not look at enabled_; both versions of activate test it before coming here.
void MenuItem::runCallback() {
    if (!callback_) return;
    // The callback may remove this item or replace its own callback: keep
    // both alive until it returns.
    Callback cb = callback_;
    retain();
    cb(this);
    release();
}

void MenuItem::activate() {
    if (enabled_) runCallback();
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// ---- ImageMenuItem ---------------------------------------------------------

ImageMenuItem* ImageMenuItem::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new ImageMenuItem();
    item->setImages(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

ImageMenuItem* ImageMenuItem::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

void ImageMenuItem::setImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    setCallback(std::move(callback));
}

// The slot is passed by reference and updated before the old node is checked, so the three
// comparisons below see the new state. A null image empties the slot.
void ImageMenuItem::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    Node* old = slot;
    slot = image;
    // One node may serve two slots; it stays a child while any slot has it.
    if (old && old != normal_ && old != selectedImage_ && old != disabled_ && old->getParent() == this)
        removeChild(old, true);
    if (image && image->getParent() != this) {
        if (image->getParent()) {
            log("ImageMenuItem: an image already has another parent; it is moved into the item");
            // Removal from the old parent may drop the last reference, so one is held until
            // addChild has taken the node in.
            image->retain();
            image->removeFromParentAndCleanup(false);
            image->setAnchorPoint({0, 0});
            addChild(image);
            image->release();
        } else {
            image->setAnchorPoint({0, 0});
            addChild(image);
        }
    }
}

void ImageMenuItem::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The normal image alone sets the item's size and so its touch area. Clearing it leaves the
    // last size in place.
    if (normal_) setContentSize(normal_->getContentSize());
    updateShown();
}

void ImageMenuItem::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateShown();
}

void ImageMenuItem::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateShown();
}

// A missing disabled or selected image falls back to the normal one, so the result is null only if
// that is missing too. Disabled wins over selected.
Node* ImageMenuItem::getShownImage() const {
    if (!isEnabled()) return disabled_ ? disabled_ : normal_;
    if (isSelected() && selectedImage_) return selectedImage_;
    return normal_;
}

void ImageMenuItem::updateShown() {
    Node* shown = getShownImage();
    for (Node* img : {normal_, selectedImage_, disabled_})
        if (img) img->setVisible(img == shown);
}

void ImageMenuItem::selected() {
    MenuItem::selected();
    updateShown();
}

void ImageMenuItem::unselected() {
    MenuItem::unselected();
    updateShown();
}

void ImageMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShown();
}

// ---- ToggleMenuItem ----------------------------------------------------------

ToggleMenuItem* ToggleMenuItem::create(Callback callback, const std::vector<MenuItem*>& items) {
    auto* t = new ToggleMenuItem();
    t->setCallback(std::move(callback));
    for (MenuItem* i : items) t->addSubItem(i);
    t->autorelease();
    return t;
}

ToggleMenuItem::~ToggleMenuItem() {
    // Balances the retain in addSubItem; an item added twice was retained twice and is released
    // twice.
    for (MenuItem* i : items_) i->release();
}

void ToggleMenuItem::addSubItem(MenuItem* item) {
    if (!item) {
        log("ToggleMenuItem: a null sub-item is ignored");
        return;
    }
    item->retain();
    items_.push_back(item);
    // The first item becomes visible at once; later ones wait in items_ without a parent until
    // their index is chosen.
    if (items_.size() == 1) showCurrent();
}

MenuItem* ToggleMenuItem::getSelectedItem() const {
    if (index_ < 0 || static_cast<size_t>(index_) >= items_.size()) return nullptr;
    return items_[static_cast<size_t>(index_)];
}

// Changes the state without running the callback; that happens in activate.
void ToggleMenuItem::setSelectedIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
        logf("ToggleMenuItem: index %d is outside its %zu states; ignored", index, items_.size());
        return;
    }
    index_ = index;
    showCurrent();
}

void ToggleMenuItem::showCurrent() {
    MenuItem* current = getSelectedItem();
    if (current == shown_) return;
    if (shown_) {
        // Clears the pressed look before the item leaves, so it does not come back still pressed
        // on a later turn.
        if (shown_->isSelected()) shown_->unselected();
        removeChild(shown_, false);   // still retained in items_
    }
    shown_ = current;
    if (shown_) {
        shown_->setAnchorPoint({0, 0});
        shown_->setPosition(Vec2(0, 0));
        addChild(shown_);
        setContentSize(shown_->getContentSize());
        // Hands the pressed state to the new item when the switch happens during a press.
        if (isSelected()) shown_->selected();
    }
}

void ToggleMenuItem::activate() {
    if (!isEnabled()) return;
    // Advances before the callback runs, so the callback reads the new state. With three items,
    // index 2 goes to (2 + 1) % 3 = 0. The sub-item's own callback is not run.
    if (!items_.empty()) setSelectedIndex(static_cast<int>((static_cast<size_t>(index_) + 1) % items_.size()));
    runCallback();
}

void ToggleMenuItem::selected() {
    MenuItem::selected();
    if (shown_) shown_->selected();
}

void ToggleMenuItem::unselected() {
    MenuItem::unselected();
    if (shown_) shown_->unselected();
}

void ToggleMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* i : items_) i->setEnabled(enabled);
}

} // namespace eng
