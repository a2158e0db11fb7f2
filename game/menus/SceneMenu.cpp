#include "menus/SceneMenu.h"

#include <cstdio>
#include <string>

#include "ads/KovraAds.h"
#include "ads/KovraCrossAdsDialog.h"
#include "ads/KovraCrossAdsSide.h"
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
#include "eng/skel/skeleton_node.h"
#include "eng/sprite.h"
#include "eng/touch.h"

eng::Scene* SceneMenu::scene() { return sceneOf<SceneMenu>(); }

namespace {
const bool registered = KovraScenes::registerScene("SceneMenu", [] { return SceneMenu::scene(); });

using namespace eng;

// Positions in the 1024 x 768 box, and against the window's right edge.
constexpr auto box = &GlobalVar::boxPoint;
constexpr auto right = &GlobalVar::rightPoint;

// The squash-and-stretch steps of the idle loops.
Action* squash() { return act::scaleTo(0.15f, 1.1f, 0.9f); }
Action* stretch() { return act::scaleTo(0.15f, 0.9f, 1.1f); }
Action* settle() { return act::elasticOut(act::scaleTo(0.75f, 1.0f), 0.3f); }

Action* cornerButtonLoop() { return act::forever(act::sequence(squash(), stretch(), squash(), settle(), act::delay(2.5f))); }

Action* bigButtonLoop(float firstWait, float secondWait) {
    return act::forever(act::sequence(stretch(), squash(), settle(), act::delay(firstWait), stretch(), squash(),
                                      settle(), act::delay(secondWait)));
}

Action* titleRise() {
    return act::together(act::moveBy(2.0f, Vec2(0, 100)),
                         act::repeat(act::sequence(act::rotateTo(0.25f, 5.0f), act::rotateTo(0.25f, -5.0f)), 4));
}
Action* titleFall() {
    return act::bounceOut(act::together(act::moveBy(0.5f, Vec2(0, -100)), act::rotateTo(0.5f, 0.0f)));
}

// Slides in from off its place while fading in.
Action* slideIn(float wait, Vec2 by) {
    return act::sequence(act::delay(wait), act::together(act::fadeIn(0.15f), act::backOut(act::moveBy(0.25f, by))));
}

// The scale pop of the two big buttons, their slide and fade.
Action* bigButtonEntrance(float wait, float slideWait, float slideTime, Vec2 by) {
    return act::sequence(
        act::delay(wait), PlayEffect::create("sfx/bubble"),
        act::together(act::sequence(act::scaleTo(0.45f, 1.1f), act::scaleTo(0.3f, 1.0f)),
                      act::sequence(act::delay(slideWait), act::sineOut(act::moveBy(slideTime, by))),
                      act::fadeIn(0.25f)));
}

struct SubVoice {
    float wait;        // from the sub-voice to the add-on step
    bool addOn;        // "sfx/title_sub<N>add" follows
    float afterAddOn;  // from the add-on step to the girl
};
constexpr SubVoice kSubVoices[5] = {
    {4.45f, false, 0.0f}, {3.45f, false, 0.0f}, {4.2f, true, 2.3f}, {3.4f, true, 3.65f}, {4.65f, false, 0.0f},
};

const char* targetOf(int code) {
    switch (code) {
    case SceneMenu::NEXT_PLAY: return "ScenePilihBermain";
    case SceneMenu::NEXT_LEARN: return "ScenePilihBelajar";
    case SceneMenu::NEXT_PARENTS: return "SceneKhususOrangTua";
    case SceneMenu::NEXT_STORE: return "SceneTokoKovra";
    default: return nullptr;
    }
}

bool hits(Node* node, Vec2 point) { return node && node->getBoundingBox().contains(point); }

} // namespace

void SceneMenu::announce() {
    KovraAnalytics::logScreen("SceneMenu");
    KovraAds::hideBanner();
    KovraAds::showInterstitial(false);
}

bool SceneMenu::addContent() {
    buildNodes();
    KovraCrossAdsSide::add(this, KovraCrossAdsSide::LEFT, 0);
    return true;
}

void SceneMenu::buildNodes() {
    background = KovraRes::createSprite("BGMenu.png", false);
    background->setPosition(box(512, 384));
    addChild(background, 0);

    xpPanel = KovraRes::createSprite("PanelBintang.png", false);
    xpPanel->setPosition(right(1063, 711));
    addChild(xpPanel, 0);

    titleSprite = KovraRes::createSprite("TitleGame.png", false);
    titleSprite->setPosition(box(512, 791));
    titleSprite->setTag(TAG_IDLE);
    addChild(titleSprite, 0);

    Sprite* plus = KovraRes::createSprite("PanelBintangPlus.png", false);
    GlobalVar::addChildFromParent(plus, xpPanel, 30.0f, 30.0f);

    xpLabel = KovraRes::createLabelTTF("Err_", "fonts/Si Kancil.ttf", 30, Size(100, 50), TextHAlign::Center,
                                       TextVAlign::Center);
    xpLabel->setTextColor(Color4B(51, 22, 22, 255));
    GlobalVar::addChildFromParent(xpLabel, xpPanel, 0.0f, -5.0f);
    GlobalVar::setLabelWithValue(xpLabel, KovraDB::getUserXP(), 1);

    auto character = [this](const char* skeleton, Vec2 at, const char* voice) {
        skel::SkeletonNode* node = KovraRes::createSkeletonByDataName(skeleton, 1.0f, "samadenganjson");
        node->setScale(0.7f);
        node->setPosition(at);
        node->setVisible(false);
        node->setTag(TAG_IDLE);
        node->setName(voice);
        node->setAnimation(0, "Idle", true);
        addChild(node, 0);
        return node;
    };
    girlSkeleton = character("CharaCewek", box(809, 38), "sfx/chara_cewek");
    boySkeleton = character("CharaCowok", box(215, 38), "sfx/chara_cowok");

    buttonMenu = Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 0);

    auto button = [this](const char* image, Vec2 at, void (SceneMenu::*handler)(Node*)) {
        ImageMenuItem* item = KovraRes::createButton(image, [this, handler](Node* sender) { (this->*handler)(sender); },
                                                     0, 0);
        item->setPosition(at);
        buttonMenu->addItem(item);
        return item;
    };
    playButton = button("SceneMenu/ButtonIconPlay.png", box(509, 235), &SceneMenu::ButtonIconPlayCallback);
    playButton->setOpacity(0);
    learnButton = button("SceneMenu/ButtonIconLearn.png", box(515, 235), &SceneMenu::ButtonIconLearnCallback);
    learnButton->setOpacity(0);
    parentsButton = button("SceneMenu/ButtonOrangTua.png", right(1057, 516), &SceneMenu::ButtonOrangTuaCallback);
    storeButton = button("SceneMenu/ButtonIconToko.png", right(957, 706), &SceneMenu::ButtonJStoreCb);
    storeButton->setScale(0.0f);

    // A packaged picture, not a resource: made straight from the file.
    Sprite* badge = Sprite::create("internal/data/AdColor.png");
    badge->setScale(0.75f);
    GlobalVar::addChildNodeToButton(badge, storeButton, false, 0.0f, storeButton->getContentSize().height / 2);
}

void SceneMenu::playOpening() {
    onfreeze();

    titleSprite->runAction(act::sequence(
        act::delay(0.15f),
        act::together(act::sequence(act::fadeIn(0.25f), PlayEffect::create("sfx/crash")),
                      act::bounceOut(act::moveBy(0.5f, Vec2(0, -200)))),
        act::call([this] {
            aniTitle();
            titleSprite->runAction(act::forever(act::sequence(act::delay(2.0f), titleRise(), titleFall(),
                                                              act::delay(3.0f), titleRise(), titleFall())));
        })));

    xpPanel->runAction(act::sequence(
        slideIn(0.25f, Vec2(-100, 0)),
        act::call([this] {
            xpPanel->runAction(act::forever(act::sequence(
                squash(), stretch(), squash(), settle(), act::delay(2.5f), act::scaleTo(0.15f, 0.9f),
                act::sineInOut(act::rotateBy(1.0f, 720.0f)), act::backOut(act::scaleTo(0.25f, 1.0f)),
                act::delay(2.0f))));
        })));

    parentsButton->runAction(act::sequence(slideIn(0.45f, Vec2(-100, 0)), cornerButtonLoop()));
    playButton->runAction(
        act::sequence(bigButtonEntrance(0.25f, 0.25f, 0.5f, Vec2(100, 0)), bigButtonLoop(1.0f, 1.5f)));
    learnButton->runAction(
        act::sequence(bigButtonEntrance(0.35f, 0.15f, 0.6f, Vec2(-100, 0)), bigButtonLoop(1.5f, 1.0f)));
    storeButton->runAction(act::sequence(slideIn(0.25f, Vec2(0, -100)), cornerButtonLoop()));

    girlSkeleton->runAction(
        act::sequence(act::delay(0.15f), act::show(), act::backOut(act::moveBy(0.5f, Vec2(0, 200)))));
    boySkeleton->runAction(
        act::sequence(act::delay(0.25f), act::show(), act::backOut(act::moveBy(0.5f, Vec2(0, 200)))));

    finishOpeningAfter(1.0f);
}

void SceneMenu::playClosing() {
    onfreeze();
    KovraAudio::playMainTheme();
    afterClosing();
}

void SceneMenu::afterClosing() {
    const char* target = targetOf(nextScene);
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    if (target) KovraScenes::fadeTo(target);
}

void SceneMenu::ButtonIconPlayCallback(Node*) { buttonPressed(NEXT_PLAY); }
void SceneMenu::ButtonIconLearnCallback(Node*) { buttonPressed(NEXT_LEARN); }
void SceneMenu::ButtonOrangTuaCallback(Node*) { buttonPressed(NEXT_PARENTS); }
void SceneMenu::ButtonJStoreCb(Node*) { buttonPressed(NEXT_STORE); }

void SceneMenu::aniTitle() {
    if (titleSprite->getTag() != TAG_IDLE) return;
    if (KovraGUI::STATE_DIALOG == 0) playEffect("sfx/title");

    titleSprite->setTag(TAG_BUSY);
    titleSprite->runAction(act::sequence(act::scaleTo(0.15f, 1.3f, 0.7f), act::scaleTo(0.2f, 0.9f, 0.9f),
                                         act::scaleTo(0.25f, 1.3f, 0.7f),
                                         act::elasticOut(act::scaleTo(0.75f, 1.0f), 0.3f)));

    const int n = GlobalVar::getRandom(1, 5);
    const SubVoice& voice = kSubVoices[n - 1];
    runAction(act::sequence(
        act::delay(3.45f), act::call([n] {
            KovraAudio::playMainTheme();
            if (KovraGUI::STATE_DIALOG != 0) return;
            char name[32];
            std::snprintf(name, sizeof name, "sfx/title_sub%d", n);
            playEffect(name);
        }),
        act::delay(voice.wait), act::call([n, voice] {
            if (!voice.addOn || KovraGUI::STATE_DIALOG != 0) return;
            char name[32];
            std::snprintf(name, sizeof name, "sfx/title_sub%dadd", n);
            playEffect(name);
        }),
        act::delay(voice.afterAddOn), act::call([this] {
            titleSprite->setTag(TAG_IDLE);
            aniChara(girlSkeleton, true);
        }),
        act::delay(0.25f), act::call([this] { aniChara(boySkeleton, true); })));
}

void SceneMenu::aniChara(skel::SkeletonNode* skeleton, bool always) {
    if (!skeleton) return;
    if (!always && GlobalVar::getRandom(1, 3) != 3) return;
    if (skeleton->getTag() != TAG_IDLE) return;

    playEffect(skeleton->getName());
    skeleton->setTag(TAG_BUSY);
    skeleton->clearTracks();
    skeleton->setToSetupPose();
    skeleton->setAnimation(1, "Klik", false);
    skeleton->addAnimation(1, "Idle", true, 0);
    runAction(act::sequence(act::delay(3.0f), act::call([skeleton] { skeleton->setTag(TAG_IDLE); })));
}

void SceneMenu::getXpListener(bool ok) {
    if (ok) {
        KovraGUI::showDialog(this, KovraGUI::DIALOG_VIDEO_SUKSES, true, false);
        GlobalVar::setLabelWithValue(xpLabel, KovraDB::getUserXP(), 1);
    } else {
        KovraGUI::FAILED_VIDEO_STATE = 1;
        KovraGUI::showDialog(this, KovraGUI::DIALOG_VIDEO_GAGAL, true, false);
    }
}

void SceneMenu::onTouchEnded(Touch* touch) {
    const Vec2 at = convertTouchToNodeSpace(touch);
    if (hits(titleSprite, at)) {
        aniTitle();
    } else if (hits(xpPanel, at)) {
        KovraGUI::showDialog(this, KovraGUI::DIALOG_KONFIRMASI_VIDEO, true, false);
        xpPanel->setScale(1.2f);
        xpPanel->runAction(act::backOut(act::scaleTo(0.25f, 1.0f)));
    } else if (hits(girlSkeleton, at)) {
        aniChara(girlSkeleton, true);
    } else if (hits(boySkeleton, at)) {
        aniChara(boySkeleton, true);
    }
}

void SceneMenu::onBackKey() {
    if (frozen || KovraGUI::STATE_DIALOG != 0) return;
    // The cache is asked only when it is the picture dialog's turn.
    if (KovraCrossAdsDialog::shouldShowExitAds && KovraCrossAdsDialog::isExitAdsLoaded()) {
        KovraCrossAdsDialog::shouldShowExitAds = false;
        KovraGUI::showDialog(this, KovraGUI::DIALOG_EXIT_ADS, true, false);
    } else {
        KovraCrossAdsDialog::shouldShowExitAds = true;
        KovraGUI::showDialog(this, KovraGUI::DIALOG_EXIT, true, false);
    }
}

