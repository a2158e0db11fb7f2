#include "quiz/DialogMiniResult.h"

#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/menu.h"
#include "eng/skel/skeleton_node.h"
#include "eng/sprite.h"
#include "quiz/PraiseImages.h"

namespace {

const bool registered = KovraGUI::registerDialog(KovraGUI::DIALOG_RESULT_MINI,
                                                 [] { return KovraScreen::make<DialogMiniResult>(); });

constexpr auto box = &GlobalVar::boxPoint;

} // namespace

eng::Scene* DialogMiniResult::scene() { return sceneOf<DialogMiniResult>(); }

void DialogMiniResult::announce() {
    KovraAnalytics::logScreen("DialogMiniResult");
}

bool DialogMiniResult::addContent() {
    const bool wrong = KovraGUI::RESULT_MINI_WRONG;
    const int praise = wrong ? 0 : GlobalVar::getRandom(1, 4);
    const char* animation = wrong ? "ResultSalah" : "ResultBenar";

    resultPanel = KovraRes::createSprite("DialogResultBintang/PanelResult.png", false);
    resultPanel->setPosition(box(512, 294));
    resultPanel->setColor(eng::Color3B(75, 187, 5));
    addChild(resultPanel);
    praiseImage = KovraRes::createSprite(praiseImages[praise], false);
    praiseImage->setPosition(box(512, 257));
    praiseImage->setTag(praise);
    GlobalVar::addChildFromParent(praiseImage, resultPanel, false);
    resultPanel->setScale(1.3f);
    resultPanel->setCascadeOpacityEnabled(true);
    resultPanel->setOpacity(0);

    addCharacters(this, box(410, 188), box(614, 188), animation, boyCharacter, girlCharacter);

    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu);

    return true;
}

void DialogMiniResult::playOpening() {
    frozen = true;
    playEntrance(resultPanel, praiseImage->getTag(), boyCharacter, girlCharacter);
    runAction(eng::act::sequence(eng::act::delay(SHOWN_FOR), eng::act::call([this] { playClosing(); })));
}

void DialogMiniResult::addCharacters(eng::Node* dialog, eng::Vec2 boyAt, eng::Vec2 girlAt, const char* animation,
                                     eng::skel::SkeletonNode*& boy, eng::skel::SkeletonNode*& girl) {
    girl = KovraRes::createSkeletonByDataName("CharaCewek", 1.0f, "samadenganjson");
    girl->setPosition(girlAt);
    boy = KovraRes::createSkeletonByDataName("CharaCowok", 1.0f, "samadenganjson");
    boy->setPosition(boyAt);
    for (eng::skel::SkeletonNode* chara : {girl, boy}) {
        chara->setScale(0.8f);
        chara->setName("Idle");
        chara->setTag(1);
        chara->setOpacity(0);
        chara->setAnimation(0, animation, true);
        dialog->addChild(chara, 0);
    }
}

void DialogMiniResult::playEntrance(eng::Node* panel, int praise, eng::Node* boy, eng::Node* girl) {
    using namespace eng;
    panel->runAction(act::sequence({
        act::delay(0.15f),
        PlayEffect::create(praiseVoice(praise)),
        act::together(act::fadeIn(0.25f), act::backOut(act::scaleTo(0.25f, 1.0f))),
    }));
    const std::pair<Node*, float> entries[] = {{boy, 0.25f}, {girl, 0.5f}};
    for (const auto& [chara, wait] : entries)
        chara->runAction(act::sequence(
            act::delay(wait), act::together(act::fadeIn(0.25f), act::backOut(act::moveBy(0.25f, Vec2(0, 200))))));
}

void DialogMiniResult::afterClosing() {
    KovraScreen::afterClosing();
    KovraGUI::closeDialog(this);
}
