#include "quiz/DialogResultBintang.h"

#include <algorithm>
#include <string>

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/label.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/particles.h"
#include "eng/skel/skeleton_node.h"
#include "eng/sprite.h"
#include "learn/LearnShared.h"
#include "quiz/DialogMiniResult.h"
#include "quiz/PraiseImages.h"
#include "quiz/SceneBermainTebakCepat.h"

namespace {

const bool registered = KovraGUI::registerDialog(KovraGUI::DIALOG_RESULT,
                                                 [] { return KovraScreen::make<DialogResultBintang>(); });

constexpr auto box = &GlobalVar::boxPoint;

const eng::Color3B kGrey(166, 166, 166);

struct StarPlace {
    eng::Vec2 at;
    float rotation;
};
const StarPlace kStarPlaces[3] = {{{345, 564}, -30}, {{512, 612}, 0}, {{678, 565}, 30}};

} // namespace

eng::Scene* DialogResultBintang::scene() { return sceneOf<DialogResultBintang>(); }

DialogResultBintang::~DialogResultBintang() = default;

void DialogResultBintang::announce() {
    KovraAnalytics::logScreen("DialogResultBintang");
    KovraAds::showBanner();
}

bool DialogResultBintang::addContent() {
    using namespace eng;


    // Anything else would pick no row of the tables, and a negative count
    // would take experience points away.
    stars = std::clamp(GlobalVar::resultsStar, 0, 3);
    const int praise = stars == 3 ? GlobalVar::getRandom(3, 4) : stars;
    const char* const animations[4] = {"ResultSedih", "Idle", "Klik", "ResultSenang"};

    resultPanel = KovraRes::createSprite("DialogResultBintang/PanelResult.png", false);
    resultPanel->setPosition(box(512, 114));
    resultPanel->setColor(Color3B(75, 187, 5));
    addChild(resultPanel, 1);
    titleImage = KovraRes::createSprite("DialogResultBintang/TitleResult.png", false);
    titleImage->setPosition(box(512, 659));
    scoreCaption = KovraRes::createSprite("DialogResultBintang/TeksNilaiKamu.png", false);
    scoreCaption->setPosition(box(512, 374));
    scoreBox = KovraRes::createSprite("DialogResultBintang/PanelNilaiResult.png", false);
    scoreBox->setPosition(box(512, 293));
    praiseImage = KovraRes::createSprite(praiseImages[praise], false);
    praiseImage->setPosition(box(512, 77));
    praiseImage->setTag(praise);
    resultScoreLabel = KovraRes::createLabelTTF(std::to_string(GlobalVar::resultsScore),
                                                learn::kFont, 40, Size(200, 50), TextHAlign::Center,
                                                TextVAlign::Center);
    resultScoreLabel->setColor(Color3B(51, 22, 22));
    resultScoreLabel->setPosition(box(512, 293));
    for (Node* n : std::initializer_list<Node*>{titleImage, scoreCaption, scoreBox, praiseImage, resultScoreLabel})
        GlobalVar::addChildFromParent(n, resultPanel, false);
    resultPanel->setScale(1.3f);
    resultPanel->setCascadeOpacityEnabled(true);
    resultPanel->setOpacity(0);

    xpPanel = KovraRes::createSprite("PanelBintang.png", false);
    xpPanel->setPosition(GlobalVar::rightPoint(963, 711));
    xpPanel->setScale(0);
    xpPanel->setTag(KovraDB::getUserXP());
    addChild(xpPanel, 1);
    xpPanel->runAction(act::sequence(act::delay(0.25f), act::backOut(act::scaleTo(0.25f, 1.0f))));
    xpLabel = KovraRes::createLabelTTF("Err_", "fonts/Si Kancil.ttf", 30, Size(100, 50), TextHAlign::Center,
                                       TextVAlign::Center);
    xpLabel->setColor(Color3B(51, 22, 22));
    GlobalVar::setLabelWithValue(xpLabel, KovraDB::getUserXP(), 1);
    GlobalVar::addChildFromParent(xpLabel, xpPanel, 0.0f, -5.0f);

    // The award, once per dialog, before any animation.
    KovraDB::incrementUserXP(stars);

    for (const StarPlace& p : kStarPlaces) {
        Sprite* star = KovraRes::createSprite("Bintang.png", false);
        star->setColor(kGrey);
        star->setOpacity(0);
        star->setPosition(box(p.at.x, p.at.y));
        star->setRotation(p.rotation);
        star->setScale(0.6f);
        addChild(star, 1);
        starSlots.emplace_back(star);
    }

    DialogMiniResult::addCharacters(this, box(130, 138), box(894, 138), animations[stars], boyCharacter,
                                    girlCharacter);

    buttonMenu = Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 0);
    homeButton = KovraRes::createButton("ButtonHome.png", [this](Node* s) { ButtonHomeCallback(s); }, 0, 0);
    homeButton->setPosition(box(453, 180));
    replayButton = KovraRes::createButton("ButtonReplay.png", [this](Node* s) { ButtonReplayCallback(s); }, 0, 0);
    replayButton->setPosition(box(570, 180));
    for (ImageMenuItem* b : {homeButton, replayButton}) {
        b->setScale(0);
        buttonMenu->addItem(b);
    }

    return true;
}

void DialogResultBintang::playOpening() {
    using namespace eng;
    const int s = stars;
    const float T = 1.5f * s + 1.5f;
    frozen = true;
    KovraAudio::stopBackgroundMusic();
    playEffect(s > 0 ? "sfx/applause" : "sfx/fail", false, false);

    for (int n = 0; n < 3; ++n)
        starSlots[n]->runAction(act::sequence(
            act::delay(0.15f * n),
            act::together(act::scaleTo(0.15f, 0.75f), act::moveBy(0.15f, Vec2(0, -100)), act::fadeIn(0.15f))));
    for (int n = 0; n < s; ++n) flyStar(n);

    DialogMiniResult::playEntrance(resultPanel, praiseImage->getTag(), boyCharacter, girlCharacter);
    homeButton->runAction(act::sequence(act::delay(T), act::backOut(act::scaleTo(0.25f, 1.0f))));
    replayButton->runAction(act::sequence(act::delay(T + 0.15f), act::backOut(act::scaleTo(0.25f, 1.0f))));
    finishOpeningAfter(T + 0.5f);
}

// Star place n lights up, leaves a lit copy behind and flies into the
// experience badge, which counts one up as it arrives.
void DialogResultBintang::flyStar(int n) {
    using namespace eng;
    Sprite* star = starSlots[n].get();
    Sprite* copy = Sprite::createWithSpriteFrame(star->getSpriteFrame());
    copy->setRotation(star->getRotation());
    copy->setColor(kGrey);
    copy->setScale(0.75f);
    copy->setVisible(false);
    addChild(copy, 0);

    star->runAction(act::sequence({
        act::delay(1.0f + 0.5f * n),
        act::together(act::scaleTo(0.15f, 0.9f), act::tintTo(0.15f, Color3B(255, 255, 255))),
        act::call([this, star, n] {
            playEffect("sfx/starhit" + std::to_string(n + 1), false, false);
            addChild(SceneBermainTebakCepat::createFirework("particles/Partikel1.png", star->getPosition(),
                                                            Vec2(20, 10), 0.5f, 100),
                     1);
        }),
        act::backOut(act::scaleTo(0.15f, 0.75f)),
        act::call([star, copy] {
            copy->setPosition(star->getPosition());
            copy->setVisible(true);
        }),
        act::delay(1.0f + 0.5f * stars + 0.25f * n),
        act::call([star] { star->setLocalZOrder(2); }),
        PlayEffect::create("sfx/cring"),
        act::together(act::jumpTo(0.5f, xpPanel->getPosition(), -100, 1), act::sineIn(act::rotateBy(0.5f, -540)),
                      act::scaleTo(0.5f, 0.25f)),
        act::call([this] {
            xpPanel->setScale(1.3f);
            xpPanel->runAction(act::backOut(act::scaleTo(0.15f, 1.0f)));
            xpPanel->setTag(xpPanel->getTag() + 1);
            GlobalVar::setLabelWithValue(xpLabel, xpPanel->getTag(), 1);
        }),
        act::fadeOut(0.15f),
    }));
}

void DialogResultBintang::afterOpening() {
    unfreeze();
    KovraAudio::playMainTheme();
}

void DialogResultBintang::ButtonHomeCallback(eng::Node*) { buttonPressed(0); }

void DialogResultBintang::ButtonReplayCallback(eng::Node*) { buttonPressed(1); }

eng::MenuItem* DialogResultBintang::backButton() { return replayButton; }

void DialogResultBintang::playClosing() {
    frozen = true;
    KovraGUI::resetState();
    KovraAds::hideBanner();
    SceneBermainTebakCepat::leaveWithInterstitial(this, alive_, true, 0.25f, [this] { afterClosing(); });
}

void DialogResultBintang::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    if (nextScene == 0) KovraScenes::fadeTo("ScenePilihBermain");
    else switchTo(SceneBermainTebakCepat::scene());
}
