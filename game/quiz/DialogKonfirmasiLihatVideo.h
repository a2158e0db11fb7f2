#pragma once
// The offer to watch a rewarded video for one star, opened from the main
// menu's star panel. Yes checks the internet and a loaded video, then
// closes and starts the video, or is replaced at once by the failure
// dialog; No (and Back) closes it.
#include "core/KovraScreen.h"

namespace eng {
class ImageMenuItem;
class Menu;
class Scene;
class Sprite;
}

class DialogKonfirmasiLihatVideo : public KovraScreen {
public:
    static eng::Scene* scene();

    void playOpening() override;
    void afterClosing() override;

    void ButtonYaLihatVideoCallback(eng::Node* sender);
    void ButtonTidakCallback(eng::Node* sender);

    ~DialogKonfirmasiLihatVideo() override = default;

    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* offerText = nullptr;
    eng::Sprite* titleSprite = nullptr;
    eng::ImageMenuItem* yesButton = nullptr;
    eng::ImageMenuItem* noButton = nullptr;

protected:
    DialogKonfirmasiLihatVideo() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return DIALOG_INPUT | ACCELERATION; }
    bool addContent() override;

    eng::MenuItem* backButton() override;
    // Back acts only while this is the open dialog.
    void onBackKey() override;
};
