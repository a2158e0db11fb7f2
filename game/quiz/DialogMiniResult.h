#pragma once
// The short pop-up after every answer of the quiz: a praise picture (or
// "try again" after a wrong answer) on the green panel, its voice, and the
// two characters cheering or sighing. It closes itself 1.5 s after it
// opened; it has no buttons, takes every touch and ignores keys.
#include "core/KovraScreen.h"
#include "eng/geometry.h"

namespace eng {
class Menu;
class Scene;
class Sprite;
namespace skel {
class SkeletonNode;
}
}

class DialogMiniResult : public KovraScreen {
public:
    static constexpr float SHOWN_FOR = 1.5f;

    // The dialog in a scene of its own (the game opens it through KovraGUI).
    static eng::Scene* scene();

    ~DialogMiniResult() override = default;

    void playOpening() override;
    void afterClosing() override;

    // Shared with the results dialog. The two characters looping
    // `animation`, hidden, added girl first.
    static void addCharacters(eng::Node* dialog, eng::Vec2 boyAt, eng::Vec2 girlAt, const char* animation,
                              eng::skel::SkeletonNode*& boy, eng::skel::SkeletonNode*& girl);
    // The panel says praise `praise` and grows in from 0.15 s; the boy
    // comes up from 0.25 s, the girl from 0.5 s.
    static void playEntrance(eng::Node* panel, int praise, eng::Node* boy, eng::Node* girl);

    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* resultPanel = nullptr;
    eng::Sprite* praiseImage = nullptr;
    eng::skel::SkeletonNode* boyCharacter = nullptr;
    eng::skel::SkeletonNode* girlCharacter = nullptr;

protected:
    DialogMiniResult() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return DIALOG_INPUT | ACCELERATION; }
    bool addContent() override;
};
