#pragma once
// The parents' area: a music switch on a slowly turning panel, an
// information button on a second panel that leads to the information page,
// a Home button back to the menu and the app's version in the bottom-right
// corner. The music choice is the stored "MUSIC" setting, so it lasts
// across runs; everything else is rebuilt on each visit.
#include "core/KovraScreen.h"

namespace eng {
class ImageMenuItem;
class Label;
class Menu;
class Scene;
class Sprite;
class ToggleMenuItem;
}

class SceneKhususOrangTua : public KovraScreen {
public:
    // Exit codes.
    static constexpr int TO_MENU = 0;
    static constexpr int TO_INFO = 2;

    static eng::Scene* scene();

    void playOpening() override;
    void playClosing() override;
    void afterClosing() override;

    void ButtonHomeCallback(eng::Node* sender);
    void ButtonInfoCb(eng::Node* sender);
    // No frozen test: once the switch has grown it works during the
    // opening and the info animation too.
    void ButtonMusikCallback(eng::Node* sender);

    // A touch on the music panel works the switch; every touch is claimed
    // while the screen is not frozen.
    bool onTouchBegan(eng::Touch* touch) override;

    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* musicPanel = nullptr;
    eng::Sprite* infoPanel = nullptr;
    eng::Sprite* musicText = nullptr;
    eng::Sprite* infoText = nullptr;
    eng::Sprite* settingText = nullptr;
    eng::Sprite* titleSprite = nullptr;
    eng::ImageMenuItem* homeButton = nullptr;
    eng::ToggleMenuItem* musicToggle = nullptr;   // index 0 on, 1 off
    eng::ImageMenuItem* infoButton = nullptr;
    eng::Label* versionLabel = nullptr;

    ~SceneKhususOrangTua() override = default;

protected:
    SceneKhususOrangTua() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    int firstNextScene() const override { return TO_MENU; }
    bool addContent() override;

    eng::MenuItem* backButton() override;

private:
    void addIdleActions();
    void addVersionLabel();
};
