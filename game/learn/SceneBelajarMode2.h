#pragma once
// Learn mode two: every province of the current category at once, as a
// scrolling grid of pictures four to a row. A tap opens a 5.5 s pop-up
// with the map, the picture and the names while the item's voices play;
// auto play walks the grid one pop-up after the other without end.
#include <vector>

#include "learn/LearnScreen.h"

namespace eng {
namespace ui {
class Button;
class ScrollView;
}
}

class SceneBelajarMode2 : public LearnScreen {
public:
    static constexpr float POPUP_TIME = 5.5f;
    static constexpr float GRID_SCALE = 0.4f;

    static eng::Scene* scene();

    void afterOpening() override;
    void update(float dt) override;

    void showObjects();
    void objEvent(eng::Node* sender);
    void ButtonModeCallback(eng::Node* sender) override;

    eng::ui::ScrollView* gridView = nullptr;
    std::vector<eng::ui::Button*> gridButtons;
    int autoIndex = 0;
    float autoCountdown = 0.0f;
    float autoPeriod = POPUP_TIME;
    bool popupBusy = false;

protected:
    SceneBelajarMode2() = default;
    friend class KovraScreen;

    void announce() override;
    unsigned inputRules() const override { return ACCELERATION; }
    bool addContent() override;
    void autoChanged(bool on) override;
    const char* ownName() const override { return "SceneBelajarMode2"; }
    bool lockHoldsAuto() const override { return popupHoldsAuto_; }

private:
    void showPopup(int province);
    // The pop-up's release step. Not named release: that would hide the
    // reference count's release, which the screen factory calls on a
    // failed creation.
    void releasePopup();

    // The running pop-up began with auto play off, so it holds the auto
    // toggle until its release step; an automatic one leaves it usable.
    bool popupHoldsAuto_ = false;
};
