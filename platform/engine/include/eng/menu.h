#pragma once
// A menu: a full-window layer holding menu items, with one touch listener
// bound to itself (scene-graph priority, swallowing), so its items take
// their touches before the listener of the layer it sits in.
//
// A touch is claimed only when the menu is enabled, it and its ancestors
// are visible, and an enabled, visible item lies under the point (hit test
// in the item's own space against (0, 0, w, h); a zero scale hits nothing).
// The held item shows its selected image; moving onto another item holds
// that one instead, moving off every item holds none; a release over the
// held item runs its callback. One touch at a time per menu. The menu
// passes its colour and opacity on to its items.
#include <memory>
#include <vector>

#include "eng/layer.h"
#include "eng/menu_item.h"

namespace eng {

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;
    ~Menu() override;

    void addItem(MenuItem* item) { addChild(item); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The topmost enabled, visible item under a world point, or null.
    MenuItem* itemAt(Vec2 world) const;
    MenuItem* getHeldItem() const { return held_; }

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;

private:
    void listen();
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);
    void touchCancelled(Touch* t);
    void hold(MenuItem* item);
    void drop();

    bool enabled_ = true;
    MenuItem* held_ = nullptr;   // retained while held
    int heldTouch_ = -1;
    std::shared_ptr<TouchListener> listener_;
};

} // namespace eng
