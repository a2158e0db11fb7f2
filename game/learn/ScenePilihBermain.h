#pragma once
// The play choice: the title drops in, six categories pop in one after the
// other; a choice opens the quick-guess quiz on that category.
#include "learn/ChoiceScene.h"

class ScenePilihBermain : public ChoiceScene {
public:
    static constexpr float OPENING_TIME = 1.5f;

    static eng::Scene* scene();

    void playOpening() override;

    void ButtonChoiceCb(eng::Node* sender) { chooseCategory(sender); }
    void ButtonHomeCallback(eng::Node*) { goHome(); }

protected:
    ScenePilihBermain() = default;
    friend class KovraScreen;

    void announce() override;
    int firstNextScene() const override { return TO_MENU; }
    bool addContent() override;

    void leaveForCategory() override;
};
