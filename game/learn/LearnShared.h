#pragma once
// Pieces the category choices, the two learn modes and the quiz share: the
// category splash that opens a learn mode or a quiz game, and the small
// category menu of the learn modes (six category buttons and the button
// that shows or hides them).
#include <array>
#include <functional>
#include <string>

#include "eng/geometry.h"

namespace eng {
class ImageMenuItem;
class Label;
class Layer;
class Menu;
class Node;
class Sprite;
}

namespace learn {

// A position in the 1024 x 768 layout box.
eng::Vec2 box(float x, float y);

constexpr const char* kFont = "fonts/RifficFree-Bold.ttf";
// A sprite of a frame at a place, added to `parent`.
eng::Sprite* addSprite(eng::Node* parent, const std::string& frame, eng::Vec2 at, float scale = 1.0f, int z = 0);

// A label of the learn screens: the round bold font in their brown,
// centred both ways in a box of w x h, shrinking a text too long for it.
eng::Label* makeLabel(const std::string& text, float fontSize, float w, float h, bool shrink);

// The category's button picture at `at` on the layer (z 1), growing in,
// held `hold` seconds and shrinking out; then `done` (hold + 0.75 s after
// the call). The sprite stays, invisible.
eng::Sprite* runCategorySplash(eng::Layer* layer, int category, eng::Vec2 at, float hold,
                               std::function<void()> done);

// The learn modes' category menu: the six category buttons (scale 0.3,
// hidden, the current category's disabled) added to `menu` in the order
// houses, instruments, clothes, dances, weapons, foods, then the menu
// button (tag 0 = closed, rotated 90, scale 0). `chosen` gets the category.
struct CategoryMenu {
    std::array<eng::ImageMenuItem*, 6> buttons{};   // by category
    eng::ImageMenuItem* toggle = nullptr;

    void build(eng::Menu* menu, int current, const std::function<void(int)>& chosen,
               const std::function<void()>& toggled);
    // Opens a closed menu (hiding the title) or closes an open one.
    void flip(eng::Node* title);
};

} // namespace learn
