#pragma once
// Celebrates the star a watched video earned: a star pops up, flies into a
// star panel whose counter then goes from the old total to the new one,
// and the dialog closes itself. Input-locked for its whole life; it
// swallows every touch and ignores the keys
// (it has no button for Back).
#include "core/KovraScreen.h"

namespace eng {
class Label;
class Menu;
class Scene;
class Sprite;
}

class DialogVideoSukses : public KovraScreen {
public:
    // Seconds from the opening to the counter step and to the closing.
    static constexpr float COUNT_TIME = 2.0f;
    static constexpr float CLOSE_TIME = 2.5f;

    static eng::Scene* scene();

    void playOpening() override;
    void afterClosing() override;

    ~DialogVideoSukses() override = default;

    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* glow = nullptr;
    eng::Sprite* star = nullptr;
    eng::Sprite* xpPanel = nullptr;
    eng::Label* xpLabel = nullptr;

protected:
    DialogVideoSukses() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return DIALOG_INPUT | ACCELERATION; }
    bool addContent() override;
};
