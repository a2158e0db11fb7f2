#pragma once
// Learn mode one: one province of the current category at a time, with
// the item's picture, the province's map and names and a spoken sequence
// ("<category>, <province>, disebut, <item>"). Next and Previous wrap
// around; auto play steps by itself; a tap on the picture says the item
// again (and for dances opens the dance page); a small menu jumps to
// another category; the mode toggle switches to the grid.
#include "learn/LearnScreen.h"

namespace eng {
class ImageMenuItem;
class Label;
class Sprite;
}

class SceneBelajar : public LearnScreen {
public:
    static constexpr float LOCK_TIME = 1.0f;         // after Next and Previous
    static constexpr float SLIDE = 500.0f;

    static eng::Scene* scene();

    void afterOpening() override;
    void update(float dt) override;
    void onTouchEnded(eng::Touch* touch) override;

    void updateView(bool forward);
    void ButtonNextCallback(eng::Node* sender);
    void ButtonPreviousCallback(eng::Node* sender);
    void playObj();
    void ButtonModeCallback(eng::Node* sender) override;

    bool firstView = true;
    bool voiceBusy = false;
    float autoPeriod = 5.5f;
    float autoCountdown = 0.0f;
    int provinceIndex = 0;

protected:
    SceneBelajar() = default;
    friend class KovraScreen;

    void announce() override;
    unsigned inputRules() const override { return OPENS_DIALOGS | ACCELERATION; }
    bool addContent() override;
    void autoChanged(bool on) override;
    const char* ownName() const override { return "SceneBelajar"; }
    bool lockHoldsAuto() const override { return wobbling_; }

private:
    void startVoices();
    // The mode and auto toggles, and Next and Previous.
    void setButtonsEnabled(bool toggles, bool arrows);
    void unlockAfterStep();
    void step(int delta);

    eng::Sprite* picture_ = nullptr;
    eng::Sprite* map_ = nullptr;
    eng::Sprite* mapPanel_ = nullptr;
    eng::Sprite* namePanel_ = nullptr;
    eng::Label* provinceLabel_ = nullptr;
    eng::Label* nameLabel_ = nullptr;
    eng::ImageMenuItem* next_ = nullptr;
    eng::ImageMenuItem* previous_ = nullptr;
    bool wobbling_ = false;   // from a picture tap to the wobble's release step
};
