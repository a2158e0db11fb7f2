#pragma once
// The end of a quiz game: the score, up to three stars that light up and
// fly into the experience counter, a praise picture with its voice and the
// two characters. The earned stars are added to the stored experience
// points at once. Home leads to the play choice; Replay (and the Back
// key) starts a new game of the same category. It leaves with the quiz
// scene under it and is never closed on its own.
#include <memory>
#include <vector>

#include "core/KovraScreen.h"
#include "eng/ref.h"

namespace eng {
class ImageMenuItem;
class Label;
class Menu;
class Scene;
class Sprite;
namespace skel {
class SkeletonNode;
}
}

class DialogResultBintang : public KovraScreen {
public:
    // The dialog in a scene of its own (the game opens it through KovraGUI).
    static eng::Scene* scene();

    ~DialogResultBintang() override;

    void playOpening() override;
    void afterOpening() override;
    void playClosing() override;
    void afterClosing() override;

    void ButtonHomeCallback(eng::Node* sender);
    void ButtonReplayCallback(eng::Node* sender);

    // The stars this dialog shows and awards: GlobalVar::resultsStar kept within 0..3.
    int stars = 0;

    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* titleImage = nullptr;
    eng::Sprite* scoreCaption = nullptr;
    eng::Sprite* scoreBox = nullptr;
    eng::Sprite* resultPanel = nullptr;
    eng::Sprite* praiseImage = nullptr;
    eng::Sprite* xpPanel = nullptr;
    std::vector<eng::RefPtr<eng::Sprite>> starSlots;
    eng::ImageMenuItem* homeButton = nullptr;
    eng::ImageMenuItem* replayButton = nullptr;
    eng::Label* xpLabel = nullptr;
    eng::Label* resultScoreLabel = nullptr;
    eng::skel::SkeletonNode* boyCharacter = nullptr;
    eng::skel::SkeletonNode* girlCharacter = nullptr;

protected:
    DialogResultBintang() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return DIALOG_INPUT | ACCELERATION; }
    bool addContent() override;

    // The Back key is Replay.
    eng::MenuItem* backButton() override;

private:
    void flyStar(int n);

    // Expires with the dialog, so a late callback can tell it is gone.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};
