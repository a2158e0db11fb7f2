#pragma once
// Tells the child that no video was watched: no internet
// (KovraGUI::FAILED_VIDEO_STATE 0) or no video, or it did not finish (1).
// OK or Back closes it and sets the state back to 0.
#include "core/KovraScreen.h"

namespace eng {
class ImageMenuItem;
class Menu;
class Scene;
class Sprite;
}

class DialogVideoGagal : public KovraScreen {
public:
    static eng::Scene* scene();

    void playOpening() override;
    void afterClosing() override;

    void ButtonOKCallback(eng::Node* sender);

    ~DialogVideoGagal() override = default;

    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* videoFailedText = nullptr;
    eng::Sprite* noInternetText = nullptr;
    eng::ImageMenuItem* okButton = nullptr;

protected:
    DialogVideoGagal() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return DIALOG_INPUT | ACCELERATION; }
    bool addContent() override;

    eng::MenuItem* backButton() override;
};
