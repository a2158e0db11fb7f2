#include "menus/SceneKhususOrangTua.h"

#include <initializer_list>

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/label.h"
#include "eng/log.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/touch.h"

eng::Scene* SceneKhususOrangTua::scene() { return sceneOf<SceneKhususOrangTua>(); }

namespace {
const bool registered =
    KovraScenes::registerScene("SceneKhususOrangTua", [] { return SceneKhususOrangTua::scene(); });
} // namespace

void SceneKhususOrangTua::announce() {
    KovraAnalytics::logScreen("SceneKhususOrangTua");
    KovraAds::hideBanner();
}

bool SceneKhususOrangTua::addContent() {
    using eng::Vec2;
    auto sprite = [](const char* name, Vec2 at) {
        eng::Sprite* s = KovraRes::createSprite(name, false);
        s->setPosition(GlobalVar::boxPoint(at.x, at.y));
        return s;
    };
    background = sprite("BGSetting.png", {512, 384});
    musicPanel = sprite("PanelButton.png", {202, 384});
    musicPanel->setScale(0);
    infoPanel = sprite("PanelButton.png", {824, 384});
    infoPanel->setScale(0);
    settingText = sprite("SceneKhususOrangTua/TextSetting.png", {512, 575});
    settingText->setOpacity(0);
    musicText = sprite("SceneKhususOrangTua/TextMusik.png", {202, 226});
    musicText->setOpacity(0);
    musicText->setScale(1.3f);
    infoText = sprite("SceneKhususOrangTua/TextInfo.png", {824, 226});
    infoText->setOpacity(0);
    infoText->setScale(1.3f);
    titleSprite = sprite("TitleHaloAyahBunda.png", {512, 880});
    titleSprite->setOpacity(0);
    for (eng::Sprite* s : {background, musicPanel, infoPanel, settingText, musicText, infoText, titleSprite})
        addChild(s, 0);

    homeButton = KovraRes::createButton("ButtonHome.png", [this](eng::Node* s) { ButtonHomeCallback(s); }, 0, 0);
    homeButton->setPosition(68, 713);   // a window place, not shifted with the layout box

    eng::ImageMenuItem* on = KovraRes::createButton("SceneKhususOrangTua/IconMusikOn.png", 0, 0);
    eng::ImageMenuItem* off = KovraRes::createButton("SceneKhususOrangTua/IconMusikOff.png", 0, 0);
    musicToggle = eng::ToggleMenuItem::create([this](eng::Node* s) { ButtonMusikCallback(s); }, {on, off});
    musicToggle->setPosition(GlobalVar::boxPoint(202, 384));
    musicToggle->setScale(0);
    musicToggle->setSelectedIndex(KovraAudio::isMusicEnabled() ? 0 : 1);

    infoButton = KovraRes::createButton("SceneKhususOrangTua/IconInfo.png", [this](eng::Node* s) { ButtonInfoCb(s); },
                                        0, 0);
    infoButton->setPosition(GlobalVar::boxPoint(824, 384));
    infoButton->setScale(0);

    buttonMenu = eng::Menu::create({homeButton, musicToggle, infoButton});
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 1);

    addIdleActions();
    addVersionLabel();
    return true;
}

void SceneKhususOrangTua::addIdleActions() {
    using namespace eng;
    musicPanel->runAction(act::forever(act::rotateBy(1.0f, 10.0f)));
    infoPanel->runAction(act::forever(act::rotateBy(1.0f, 10.0f)));
    musicToggle->runAction(act::forever(act::sequence(act::sineInOut(act::moveBy(1.0f, Vec2(0, -20))),
                                                      act::sineInOut(act::moveBy(1.0f, Vec2(0, 20))))));
    // From scale 0, the first step is what makes the button appear.
    infoButton->runAction(act::forever(
        act::sequence(act::sineInOut(act::scaleTo(1.0f, 0.9f)), act::sineInOut(act::scaleTo(1.0f, 1.0f)))));
}

// Its bottom edge on the window's bottom edge, its right edge h / 2 from
// the window's right edge, whatever the window's width.
void SceneKhususOrangTua::addVersionLabel() {
    versionLabel = KovraRes::createLabelTTF("v" + GlobalVar::jniGetVersion(), "fonts/Curse Casual.ttf", 20, {},
                                            eng::TextHAlign::Center);
    versionLabel->setOutline(eng::Color4B(0, 0, 0, 255), 3);
    const eng::Size size = versionLabel->getContentSize();
    versionLabel->setPosition(GlobalVar::rightPoint(1024, size.height / 2) -
                              eng::Vec2(size.width / 2 + size.height / 2, 0));
    addChild(versionLabel);
}

void SceneKhususOrangTua::playOpening() {
    onfreeze();
    using namespace eng;
    auto after = [](float wait, Action* a) { return act::sequence(act::delay(wait), a); };
    musicPanel->runAction(after(0.2f, act::sineOut(act::scaleTo(0.25f, 0.8f))));
    titleSprite->runAction(
        after(0.25f, act::together(act::fadeIn(0.15f), act::bounceOut(act::moveBy(0.5f, Vec2(0, -200))))));
    settingText->runAction(after(
        0.35f, act::together(act::fadeIn(0.5f),
                             act::sineIn(act::moveTo(0.5f, GlobalVar::relativeSize + Vec2(511, 566))))));
    infoText->runAction(after(0.35f, act::together(act::fadeIn(0.5f), act::backOut(act::scaleTo(0.5f, 1.0f)))));
    infoPanel->runAction(after(0.4f, act::sineOut(act::scaleTo(0.25f, 0.8f))));
    musicToggle->runAction(after(0.4f, act::backOut(act::scaleTo(0.25f, 1.0f))));
    homeButton->runAction(after(0.5f, act::backOut(act::scaleTo(0.5f, 1.0f))));
    musicText->runAction(after(0.6f, act::together(act::fadeIn(0.5f), act::backOut(act::scaleTo(0.5f, 1.0f)))));
    finishOpeningAfter(0.5f);
}

void SceneKhususOrangTua::ButtonHomeCallback(eng::Node*) { buttonPressed(TO_MENU); }

void SceneKhususOrangTua::ButtonMusikCallback(eng::Node*) {
    playEffect("sfx/touch");
    if (KovraAudio::isMusicEnabled()) {
        KovraAudio::setMusicEnabled(false);
        KovraAudio::stopBackgroundMusic();
        musicToggle->setSelectedIndex(1);
    } else {
        KovraAudio::setMusicEnabled(true);
        KovraAudio::playMainTheme();
        musicToggle->setSelectedIndex(0);
    }
    using namespace eng;
    musicText->runAction(act::sequence(act::scaleTo(0.1f, 0.8f), act::backOut(act::scaleTo(0.15f, 1.0f))));
    musicPanel->runAction(act::sequence(act::scaleTo(0.1f, 1.0f), act::backOut(act::scaleTo(0.15f, 0.8f))));
}

void SceneKhususOrangTua::ButtonInfoCb(eng::Node*) {
    if (frozen) return;
    frozen = true;
    nextScene = TO_INFO;
    using namespace eng;
    infoButton->runAction(act::sequence(
        act::together(act::tintTo(0.15f, Color3B::gray()), act::scaleTo(0.15f, 0.8f)),
        act::together(act::tintTo(0.25f, Color3B::white()), act::backOut(act::scaleTo(0.25f, 1.0f))),
        act::call([this] { playClosing(); })));
    infoText->runAction(act::sequence(act::scaleTo(0.15f, 0.8f), act::backOut(act::scaleTo(0.25f, 1.0f))));
    infoPanel->runAction(act::sequence(act::scaleTo(0.15f, 1.0f), act::backOut(act::scaleTo(0.25f, 0.8f))));
    playEffect("sfx/touch");
}

void SceneKhususOrangTua::playClosing() {
    onfreeze();
    if (nextScene == TO_MENU) {
        afterClosing();
        return;
    }
    using namespace eng;
    infoButton->stopAllActions();
    musicToggle->runAction(act::scaleTo(0.15f, 0.0f));
    infoButton->runAction(act::scaleTo(0.15f, 0.0f));
    for (Node* n : std::initializer_list<Node*>{titleSprite, settingText, infoText, musicText, infoPanel, musicPanel})
        n->runAction(act::fadeOut(0.15f));
    runAction(act::sequence(act::delay(0.2f), act::call([this] { afterClosing(); })));
}

void SceneKhususOrangTua::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    if (nextScene == TO_MENU) {
        KovraScenes::fadeTo("SceneMenu");
    } else if (nextScene == TO_INFO) {
        // Straight in, without a transition.
        KovraScenes::cutTo("SceneInfo");
    }
}

bool SceneKhususOrangTua::onTouchBegan(eng::Touch* touch) {
    if (frozen) return false;
    if (musicPanel->getBoundingBox().contains(touch->getLocation())) ButtonMusikCallback(musicToggle);
    return true;
}

eng::MenuItem* SceneKhususOrangTua::backButton() { return homeButton; }
