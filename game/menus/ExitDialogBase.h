#pragma once
// What the two exit dialogs share: the close mode in nextScene (0 closes
// the dialog, 1 leaves for the good-bye), the Exit and Close handlers, the
// closing, and the Back key acting as Close. Each dialog claims every touch.
#include <functional>

#include "core/KovraScreen.h"

namespace eng {
class Action;
class ImageMenuItem;
class Menu;
class Node;
class Sprite;
}

class ExitDialogBase : public KovraScreen {
public:
    static constexpr int CLOSE_DIALOG = 0;
    static constexpr int LEAVE_GAME = 1;
    static constexpr float OPENING_TIME = 0.5f;

    void ButtonExitCallback(eng::Node* sender);
    void ButtonCloseCallback(eng::Node* sender);

    void afterClosing() override;

    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* titleSprite = nullptr;
    eng::ImageMenuItem* exitButton = nullptr;
    eng::ImageMenuItem* closeButton = nullptr;

protected:
    // The screen report goes out under `screenName`.
    explicit ExitDialogBase(const char* screenName) : screenName_(screenName) {}

    void announce() override;
    unsigned inputRules() const override { return DIALOG_INPUT | ACCELERATION; }
    int firstNextScene() const override { return CLOSE_DIALOG; }
    // The empty button menu; each dialog then adds its own nodes.
    bool addContent() override;
    eng::MenuItem* backButton() override;

    // A sprite of the dialog at `at`, transparent until its entrance.
    eng::Sprite* addSprite(const char* frame, eng::Vec2 at, float scale = 1.0f);
    // A button of the dialog's menu at `at`, its handler a member of D.
    template <class D>
    eng::ImageMenuItem* addButton(const char* image, int fromFile, eng::Vec2 at, void (D::*handler)(eng::Node*)) {
        D* self = static_cast<D*>(this);
        return addButton(image, fromFile, at, [self, handler](eng::Node* sender) { (self->*handler)(sender); });
    }
    eng::ImageMenuItem* addButton(const char* image, int fromFile, eng::Vec2 at,
                                  std::function<void(eng::Node*)> handler);

    // Wait, then a 0.25 s fade-in together with the movement.
    static eng::Action* entrance(float wait, eng::Action* movement);
    // A position in the 1024 x 768 box.
    static eng::Vec2 box(float x, float y);

private:
    const char* screenName_;
};
