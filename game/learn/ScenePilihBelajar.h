#pragma once
// The learn choice: six categories sliding in from both sides; a choice
// starts the learn music and opens learn mode one on that category.
#include "learn/ChoiceScene.h"

class ScenePilihBelajar : public ChoiceScene {
public:
    static constexpr float OPENING_TIME = 2.16f;

    static eng::Scene* scene();

    void playOpening() override;

    void ButtonChoicesCb(eng::Node* sender) { chooseCategory(sender); }
    void ButtonHomeCb(eng::Node*) { goHome(); }

protected:
    ScenePilihBelajar() = default;
    friend class KovraScreen;

    void announce() override;
    int firstNextScene() const override { return TO_MENU; }
    bool addContent() override;

    void leaveForCategory() override;
};
