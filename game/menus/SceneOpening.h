#pragma once
// The short title animation between the splash and the main menu: on a
// white screen the game's title drops in, squashes, bounces, wobbles and
// settles with five sound cues, and 5.5 s after it starts the scene fades
// to the menu. The child cannot skip it: touches and keys change nothing.
#include "core/KovraScreen.h"

namespace eng {
class Scene;
class Sprite;
}

class SceneOpening : public KovraScreen {
public:
    static constexpr float OPENING_TIME = 5.5f;

    static eng::Scene* scene();

    void playOpening() override;
    void playClosing() override;
    void afterClosing() override;

    // Every touch is claimed so nothing below reacts; keys do nothing (Back too).
    bool onTouchBegan(eng::Touch* touch) override { return true; }
    void onKeyPressed(int keyCode) override {}
    void onKeyReleased(int keyCode) override {}

    ~SceneOpening() override = default;

protected:
    SceneOpening() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return ACCELERATION; }
    bool addContent() override;

private:
    eng::Sprite* title_ = nullptr;
};
