#pragma once
// The game's hub after the opening title: the title, the player's
// experience points on a star panel, two characters that speak when tapped,
// the four buttons (play, learn, parents, store), the rewarded-video offer
// behind the star panel, the exit dialogs behind the Back key and the
// cross-promotion strip on the left edge.
#include "core/KovraScreen.h"

namespace eng {
class ImageMenuItem;
class Label;
class Menu;
class Node;
class Scene;
class Sprite;
class Touch;
}
namespace eng::skel {
class SkeletonNode;
}

class SceneMenu : public KovraScreen {
public:
    // Exit codes of the four buttons.
    static constexpr int NEXT_LEARN = 1;
    static constexpr int NEXT_PLAY = 2;
    static constexpr int NEXT_PARENTS = -1;
    static constexpr int NEXT_STORE = 101;
    // Tags of the title and of the characters.
    static constexpr int TAG_IDLE = 1;
    static constexpr int TAG_BUSY = 99;

    static eng::Scene* scene();

    void playOpening() override;
    void playClosing() override;
    void afterClosing() override;

    // The button handlers: nothing while frozen.
    void ButtonIconPlayCallback(eng::Node* sender);
    void ButtonIconLearnCallback(eng::Node* sender);
    void ButtonOrangTuaCallback(eng::Node* sender);
    void ButtonJStoreCb(eng::Node* sender);

    // The title's squash with its voices; nothing while it already animates.
    void aniTitle();
    // A character's tap reaction; with `always` false it reacts one time in three.
    void aniChara(eng::skel::SkeletonNode* skeleton, bool always);
    // The menu's side of a rewarded video's outcome (the point is already
    // added): the success dialog with the new total, or the failure dialog.
    bool showsVideoOutcome() const override { return true; }
    void getXpListener(bool ok) override;

    // Touches begin by the screen rules (not frozen, no dialog open).
    void onTouchEnded(eng::Touch* touch) override;

    // For tests and tools: the nodes of the screen.
    eng::Sprite* background = nullptr;
    eng::Sprite* xpPanel = nullptr;
    eng::Sprite* titleSprite = nullptr;
    eng::Menu* buttonMenu = nullptr;
    eng::ImageMenuItem* playButton = nullptr;
    eng::ImageMenuItem* learnButton = nullptr;
    eng::ImageMenuItem* parentsButton = nullptr;
    eng::ImageMenuItem* storeButton = nullptr;
    eng::Label* xpLabel = nullptr;
    eng::skel::SkeletonNode* girlSkeleton = nullptr;
    eng::skel::SkeletonNode* boySkeleton = nullptr;

    ~SceneMenu() override = default;

protected:
    SceneMenu() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return OPENS_DIALOGS | ACCELERATION; }
    bool addContent() override;

    // Back: one of the two exit dialogs, taking turns while the picture is cached.
    void onBackKey() override;

private:
    void buildNodes();
};
