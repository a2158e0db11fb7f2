#pragma once
// Menu items: the base item with a callback, the three-image item and the
// two-state (or n-state) toggle. A menu (eng/menu.h) hit-tests them in
// their own space against (0, 0, w, h) and calls selected / unselected /
// activate; code (the Back key) may call activate() directly. Items pass
// their colour and opacity on to their images (cascading is on).
#include <functional>
#include <vector>

#include "eng/node.h"

namespace eng {

class MenuItem : public Node {
public:
    // Receives the item.
    using Callback = std::function<void(Node* sender)>;

    static MenuItem* create(Callback callback = {});   // autoreleased

    // Runs the callback, only when the item is enabled. The item stays
    // alive until the callback returns, even if the callback removes it.
    virtual void activate();
    virtual void selected();     // a finger is down on it
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    bool hasCallback() const { return static_cast<bool>(callback_); }

    // The touchable area in the item's own space.
    Rect getHitRect() const { return {0, 0, getContentSize().width, getContentSize().height}; }

protected:
    MenuItem();
    void runCallback();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Normal, selected (while held) and disabled images, each a child laid with
// its lower-left corner at its own position inside the item (anchor (0, 0);
// positions are kept, so a factory can place a shrunk pressed image). The
// item's content size is the normal image's. A missing selected or disabled
// image shows the normal one instead.
class ImageMenuItem : public MenuItem {
public:
    static ImageMenuItem* create(Node* normal, Node* selected, Node* disabled, Callback callback = {});
    static ImageMenuItem* create(Node* normal, Node* selected, Callback callback = {});

    // Re-initialises the item in place: new images and callback; position,
    // scale, rotation, colour, opacity, other children and actions stay.
    void setImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // The image showing now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    ImageMenuItem() = default;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateShown();

    Node* normal_ = nullptr;         // children of the item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// Several sub-items of which one (the selected index) is shown. A tap (or
// activate()) switches to the next index first and then runs the callback,
// so the callback reads the new state.
class ToggleMenuItem : public MenuItem {
public:
    static ToggleMenuItem* create(Callback callback, const std::vector<MenuItem*>& items);
    ~ToggleMenuItem() override;

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return items_; }
    // An index outside the sub-items is ignored with a log line.
    void setSelectedIndex(int index);
    int getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    ToggleMenuItem() = default;

private:
    void showCurrent();

    std::vector<MenuItem*> items_;   // retained; only the current one is a child
    MenuItem* shown_ = nullptr;
    int index_ = 0;
};

} // namespace eng
