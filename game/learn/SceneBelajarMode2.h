#pragma once
// Learn mode two: every province of the current category at once, as a
// scrolling grid of pictures four to a row. A tap opens a 5.5 s pop-up
// with the map, the picture and the names while the item's voices play;
// auto play walks the grid one pop-up after the other without end.
#include <vector>

#include "core/KovraScreen.h"
#include "learn/LearnShared.h"

namespace eng {
class ImageMenuItem;
class Label;
class Menu;
class ToggleMenuItem;
namespace ui {
class Button;
class ScrollView;
}
}

class SceneBelajarMode2 : public KovraScreen {
public:
    static constexpr float POPUP_TIME = 5.5f;
    static constexpr float AUTO_STEP = 0.01f;   // per frame, whatever the frame time
    static constexpr float GRID_SCALE = 0.4f;

    static eng::Scene* scene();

    bool init() override;
    void playOpening() override;
    void afterOpening() override;
    void playClosing() override;
    void afterClosing() override;
    void update(float dt) override;

    void showObjects();
    void objEvent(eng::Node* sender);
    void ButtonModeCallback(eng::Node* sender);
    void ButtonAutoCallback(eng::Node* sender);
    void ButtonBackCallback(eng::Node* sender);
    void ButtonKatagoriCallback(eng::Node* sender);
    // The six category buttons: a fresh grid of that category.
    void chooseCategory(int category);

    eng::ui::ScrollView* gridView = nullptr;
    std::vector<eng::ui::Button*> gridButtons;
    int autoIndex = 0;
    float autoCountdown = 0.0f;
    float autoPeriod = POPUP_TIME;
    bool popupBusy = false;

    bool autoOn() const;

protected:
    SceneBelajarMode2() = default;
    friend class KovraScreen;
    eng::MenuItem* backButton() override;

private:
    void startVoices(int province);
    void showPopup(int province);
    void release();

    eng::Label* title_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::ToggleMenuItem* mode_ = nullptr;
    eng::ToggleMenuItem* auto_ = nullptr;
    eng::ImageMenuItem* back_ = nullptr;
    learn::CategoryMenu categories_;
};
