#pragma once
// The dance page: the province's name, the dance's picture in a white
// frame, its name and a scrolling description for children. Opened from
// learn mode one over a dance; Back (or the Back key) closes it.
#include <string>

#include "core/KovraScreen.h"
#include "learn/CultureCatalog.h"

namespace eng {
class ImageMenuItem;
class Label;
class Menu;
class Sprite;
namespace ui {
class ScrollView;
}
}

class DialogBelajarDetail : public KovraScreen {
public:
    static constexpr float OPENING_TIME = 0.5f;
    static constexpr float TEXT_TOP_MARGIN = 90.0f;   // room for the panels over the text

    // Never used by the game, which opens the dialog through KovraGUI.
    static eng::Scene* scene();

    // The description of the dance of a province (0..32); out of range:
    // one log line and the empty text.
    static const std::string& danceDescription(int province);
    // The fit of a picture of w x h into its 131 x 127 frame.
    static float pictureFit(float w, float h);

    void playOpening() override;
    void afterClosing() override;

    void updateView(bool unused);
    void ButtonBackCallback(eng::Node* sender);

    int provinceIndex = 0;
    int nameCategory = Tarian;   // the item names shown are the dances'
    eng::ui::ScrollView* descriptionView = nullptr;

protected:
    DialogBelajarDetail() = default;
    friend class KovraScreen;

    void announce() override;
    // Every touch is claimed from the start, so a tap during the opening
    // cannot reach the scene below.
    unsigned inputRules() const override { return DIALOG_INPUT | ACCELERATION; }
    bool addContent() override;
    eng::MenuItem* backButton() override;

private:
    eng::Sprite* contentPanel_ = nullptr;
    eng::Sprite* picture_ = nullptr;
    eng::Label* description_ = nullptr;
    eng::Label* title_ = nullptr;
    eng::Label* name_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::ImageMenuItem* back_ = nullptr;
};
