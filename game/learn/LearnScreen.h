#pragma once
// What the two learn modes share: the background and panels, the title,
// the top row (mode toggle, auto toggle, Back), the category menu, the
// opening with the category splash, and the way back to the learn choice.
#include <functional>

#include "core/KovraScreen.h"
#include "learn/LearnShared.h"

namespace eng {
class ImageMenuItem;
class Label;
class Menu;
class ToggleMenuItem;
}

class LearnScreen : public KovraScreen {
public:
    static constexpr float AUTO_STEP = 0.01f;   // per frame, whatever the frame time

    // Frozen, the category's title voice and the splash; afterOpening at its end.
    void playOpening() override;
    void playClosing() override;   // auto play stops first
    // Everything stops, the main theme comes back and the learn choice opens.
    void afterClosing() override;

    virtual void ButtonModeCallback(eng::Node* sender) = 0;
    // After the toggle changed state: the mode's own start or stop (autoChanged),
    // the per-frame update on or off, the toggle locked for 0.25 s, the touch.
    void ButtonAutoCallback(eng::Node* sender);
    void ButtonBackCallback(eng::Node* sender);
    void ButtonKatagoriCallback(eng::Node* sender);
    // The category buttons: the same mode afresh on that category; a voice
    // that plays goes on.
    void chooseCategory(int category);

    bool autoOn() const;

protected:
    struct Frame {
        float contentScale;
        const char* mode0;   // the mode toggle's two states
        const char* mode1;
        bool autoOffKeepsItsLook;   // the auto toggle's off state is its own disabled image
    };
    // The background, the content and title panels, the title label and
    // the menu with the mode toggle, the auto toggle and Back. The class
    // adds its own items and then calls addCategoryMenu.
    void buildFrame(const Frame& frame);
    void addCategoryMenu();
    // Back, the toggles and the category menu button pop in.
    void popInTopRow();
    // The other mode, by name.
    void switchMode(const char* scene);
    // The spoken sequence of a province of the current category, as actions
    // of the layer (stopping them cancels the steps to come): the category
    // voice at once, the province at 1.6 s, "sfx/disebut" at 3.85 s and the
    // item at 4.5 s; houses and dances put "sfx/rumah" or "sfx/tari" at
    // 4.5 s and the item at `itemAt`. `afterConnector` (houses and dances
    // only) and `afterItem` run right after their voice starts.
    void playVoiceSequence(int province, float itemAt, std::function<void()> afterConnector,
                           std::function<void()> afterItem);
    virtual void autoChanged(bool on) = 0;
    // A lock of the mode that keeps the auto toggle disabled until its own
    // release step (the toggle's 0.25 s re-enable step leaves it so).
    virtual bool lockHoldsAuto() const { return false; }
    // Each mode restarts itself on a category button.
    virtual const char* ownName() const = 0;

    eng::MenuItem* backButton() override;

    eng::Label* title_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::ToggleMenuItem* mode_ = nullptr;
    eng::ToggleMenuItem* auto_ = nullptr;
    eng::ImageMenuItem* back_ = nullptr;
    learn::CategoryMenu categories_;
};
