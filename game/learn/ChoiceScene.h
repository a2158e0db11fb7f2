#pragma once
// What the two category choices (learn and play) share: the background,
// the title, the six category buttons in two rows of three, Home (also the
// Back key) to the main menu, and the choice that writes the category and
// leaves. Each choice adds its own title, opening and target.
#include <array>

#include "core/KovraScreen.h"

namespace eng {
class ImageMenuItem;
class Menu;
class Node;
class Sprite;
}

class ChoiceScene : public KovraScreen {
public:
    static constexpr int TO_MENU = 0;
    static constexpr int TO_CATEGORY = 1;

    void afterClosing() override;

protected:
    struct Layout {
        const char* title;
        eng::Vec2 titleAt;   // in the layout box
        float titleScale;
        int menuZ;
        float homeX;         // from the window's left edge
        float homeY;         // in the layout box
        float homeScale;
        float buttonScale;
    };

    // Everything but the screen report, the ads and the opening.
    void build(const Layout& layout);
    // The choice: nothing while frozen; else the button's index becomes the
    // category and the scene leaves for the category's screen.
    void chooseCategory(eng::Node* sender);
    void goHome();
    // The gentle endless bob of a category button.
    static void bob(eng::Node* button);
    // Where the scene leads once a category was chosen.
    virtual void leaveForCategory() = 0;

    eng::MenuItem* backButton() override;

    eng::Sprite* title_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::ImageMenuItem* home_ = nullptr;
    std::array<eng::ImageMenuItem*, 6> buttons_{};   // in category order
};
