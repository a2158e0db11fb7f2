/*
 * Tracks one touch over a menu's items and activates the item under it on release. The pressed
 * item sits in held_ with a reference of its own, and hold and drop are the pair that change it
 * while keeping its selected look in step. heldTouch_ is kept apart from held_, so a finger may
 * slide off an item and onto another within the same touch.
 */
#include "eng/menu.h"

#include "eng/event_dispatcher.h"
#include "eng/touch.h"
#include "hit_test.h"

namespace eng {

using widgets_detail::hitsOwnRect;
using widgets_detail::visibleWithAncestors;

Menu* Menu::create() { return create({}); }

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    m->init();
    for (MenuItem* i : items)
        if (i) m->addChild(i);
    m->autorelease();
    return m;
}

bool Menu::init() {
    Layer::init();
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    listen();
    return true;
}

Menu::~Menu() {
    if (held_) held_->release();
}

void Menu::listen() {
    widgets_detail::listenForTouches(listener_, this, &Menu::touchBegan, &Menu::touchMoved, &Menu::touchEnded,
                                     &Menu::touchCancelled);
}

void Menu::onEnter() {
    Layer::onEnter();
    listen();
}

void Menu::onExit() {
    heldTouch_ = -1;
    drop();
    Layer::onExit();
}

MenuItem* Menu::itemAt(Vec2 world) const {
    const auto& kids = getChildren();
    // Goes from the last child to the first, so the later of two overlapping items wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && hitsOwnRect(item, world)) return item;
    }
    return nullptr;
}

void Menu::hold(MenuItem* item) {
    if (item == held_) return;
    drop();
    if (!item) return;
    item->retain();
    held_ = item;
    held_->selected();
}

void Menu::drop() {
    if (!held_) return;
    MenuItem* item = held_;
    // Cleared before the calls below, so a nested drop from unselected finds nothing left to
    // release.
    held_ = nullptr;
    item->unselected();
    item->release();
}

bool Menu::touchBegan(Touch* t) {
    if (!enabled_ || held_ || !visibleWithAncestors(this)) return false;
    MenuItem* item = itemAt(t->getLocation());
    if (!item) return false;
    heldTouch_ = t->getId();
    hold(item);
    return true;
}

void Menu::touchMoved(Touch* t) {
    if (t->getId() != heldTouch_) return;
    hold(itemAt(t->getLocation()));
}

void Menu::touchEnded(Touch* t) {
    if (t->getId() != heldTouch_) return;
    heldTouch_ = -1;
    if (!held_) return;
    // Keep the item and the menu alive through the callback: it may remove
    // either of them.
    MenuItem* item = held_;
    // drop gives up the reference that hold took, so the item needs another one here.
    item->retain();
    retain();
    drop();
    // Looks again after unselected has run: the item must still belong to this menu and be the one
    // hit.
    if (item->getParent() == this && itemAt(t->getLocation()) == item) item->activate();
    release();
    item->release();
}

void Menu::touchCancelled(Touch* t) {
    if (t->getId() != heldTouch_) return;
    heldTouch_ = -1;
    drop();
}

} // namespace eng
