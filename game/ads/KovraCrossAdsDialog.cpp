#include "ads/KovraCrossAdsDialog.h"

#include <vector>

#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraProcess.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/director.h"
#include "eng/layer.h"
#include "eng/log.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"

bool KovraCrossAdsDialog::shouldShowExitAds = true;

namespace {
// A new process starts the exit dialogs' turn with the picture.
const bool resetRegistered = KovraProcess::onReset(&KovraCrossAdsDialog::resetState);
}
bool KovraCrossAdsDialog::isExitAdsShown = false;
float KovraCrossAdsDialog::_exitAdsPanelScale = KovraCrossAdsDialog::FIT_PANEL;
float KovraCrossAdsDialog::_exitAdsImageScale = 1.0f;
eng::Vec2 KovraCrossAdsDialog::_exitAdsPanelOffset;
eng::Vec2 KovraCrossAdsDialog::_exitAdsImageOffset;
eng::Vec2 KovraCrossAdsDialog::_exitAdsInstallBtnOffset;
eng::Vec2 KovraCrossAdsDialog::_exitAdsExitBtnOffset;
eng::Vec2 KovraCrossAdsDialog::_exitAdsCloseBtnOffset;
KovraCrossAdsDialog::Callback KovraCrossAdsDialog::_exitAdsClosedCallback;

namespace {

constexpr float kDrop = 768.0f;       // the panel drops from one window height above
constexpr float kPictureRise = 718.0f;
constexpr float kFitWidth = 723.0f, kFitHeight = 547.0f;
constexpr int kLocalZ = 99;

eng::Action* popIn(float scale) {
    using namespace eng;
    return act::sequence(act::delay(0.25f), act::backOut(act::scaleTo(0.25f, scale)));
}

void leaveToBye(eng::Layer* layer) {
    GlobalVar::layerCleanup(layer);
    KovraAudio::stopAllEffects();
    KovraAudio::stopBackgroundMusic();
    playEffect("sfx/touch");
    KovraScenes::fadeTo("SceneBye", 0.2f);
}

} // namespace

bool KovraCrossAdsDialog::isExitAdsLoaded() { return KovraCrossAdsInterstitial::isLoaded(); }
bool KovraCrossAdsDialog::isShowingExitAds() { return isExitAdsShown; }

void KovraCrossAdsDialog::setExitAdsPanelScale(float scale) { _exitAdsPanelScale = scale; }
void KovraCrossAdsDialog::setExitAdsImageScale(float scale) { _exitAdsImageScale = scale; }
void KovraCrossAdsDialog::setExitAdsPanelOffset(eng::Vec2 offset) { _exitAdsPanelOffset = offset; }
void KovraCrossAdsDialog::setExitAdsImageOffset(eng::Vec2 offset) { _exitAdsImageOffset = offset; }
void KovraCrossAdsDialog::setExitAdsInstallBtnOffset(eng::Vec2 offset) { _exitAdsInstallBtnOffset = offset; }
void KovraCrossAdsDialog::setExitAdsExitBtnOffset(eng::Vec2 offset) { _exitAdsExitBtnOffset = offset; }
void KovraCrossAdsDialog::setExitAdsCloseBtnOffset(eng::Vec2 offset) { _exitAdsCloseBtnOffset = offset; }

void KovraCrossAdsDialog::resetState() {
    shouldShowExitAds = true;
    isExitAdsShown = false;
    _exitAdsPanelScale = FIT_PANEL;
    _exitAdsImageScale = 1.0f;
    _exitAdsPanelOffset = _exitAdsImageOffset = _exitAdsInstallBtnOffset = _exitAdsExitBtnOffset =
        _exitAdsCloseBtnOffset = eng::Vec2();
    _exitAdsClosedCallback = nullptr;
}

void KovraCrossAdsDialog::showExitAds(eng::Layer* layer, eng::Sprite* panel, eng::ImageMenuItem* closeButton,
                                      const Callback& closeCallback, int zOrder) {
    if (!layer || !panel || !closeButton) {
        eng::log("KovraCrossAdsDialog: an overlay needs a layer, a panel and a close button");
        return;
    }
    using namespace eng;
    shouldShowExitAds = false;
    isExitAdsShown = true;
    const Size win = Director::instance().getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    const Vec2 gvCentre = GlobalVar::winSize * 0.5f;
    const std::string unit = KovraCrossAdsInterstitial::unitName();

    Layer* overlay = Layer::create();
    overlay->setPositionX(-layer->getPositionX());
    overlay->setName(OVERLAY_NAME);
    layer->addChild(overlay, zOrder);

    ColorLayer* backdrop = ColorLayer::create(Color4B(0, 0, 0, 255), win.width, win.height);
    backdrop->setTag(BACKDROP_TAG);
    backdrop->setOpacity(0);
    backdrop->runAction(act::fadeTo(0.35f, 125));
    overlay->addChild(backdrop);

    const Size pc = panel->getContentSize();
    if (_exitAdsPanelScale == FIT_PANEL)
        panel->setScale(pc.width > 0 ? kFitWidth / pc.width : 1.0f, pc.height > 0 ? kFitHeight / pc.height : 1.0f);
    else
        panel->setScale(_exitAdsPanelScale);
    panel->setPosition(gvCentre + Vec2(0, kDrop) + _exitAdsPanelOffset);
    overlay->addChild(panel);
    panel->runAction(act::sequence(act::delay(0.15f), act::sineOut(act::moveBy(0.25f, Vec2(0, -kDrop)))));

    Sprite* title = KovraRes::createSprite("internal/ExitDialog/TitleExitAds.png", true);
    title->setPosition(gvCentre.x, gvCentre.y + pc.height / 2 + 50);
    title->setOpacity(0);
    title->runAction(act::sequence(
        act::delay(0.2f), act::together(act::bounceOut(act::moveBy(0.5f, Vec2(0, -100))), act::fadeIn(0.25f))));
    overlay->addChild(title);

    Menu* menu = Menu::create();
    menu->setName(MENU_NAME);
    menu->setPosition(0, 0);
    overlay->addChild(menu, 1);

    float k = _exitAdsImageScale;
    if (GlobalVar::jniGetDeviceCapabilityCode() == 1 && KovraRes::USING_DOUBLE_RESOURCES) k *= 0.5f;

    // the picture and the install button open the unit
    const MenuItem::Callback openUnit = [unit](Node*) {
        playEffect("sfx/touch");
        KovraCrossAds::open(unit);
    };
    ImageMenuItem* picture =
        ImageMenuItem::create(KovraCrossAds::getSprite(unit), KovraCrossAds::getSprite(unit), openUnit);
    picture->setPosition(panel->getPosition() - Vec2(0, kPictureRise) + _exitAdsImageOffset);
    picture->setScale(0);
    menu->addChild(picture);
    picture->runAction(popIn(k));
    Sprite* shadow = KovraCrossAds::getSprite(unit);
    shadow->setColor(Color3B::black());
    shadow->setScale(1.025f, 1.05f);
    shadow->setOpacity(155);
    shadow->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    picture->addChild(shadow, -1);

    closeButton->setName(CLOSE_NAME);
    closeButton->setCallback(closeCallback);
    closeButton->setPosition(centre + Vec2(pc.width * panel->getScaleX() / 2, pc.height * panel->getScaleY() / 2) +
                             _exitAdsCloseBtnOffset);
    closeButton->setScale(0);
    menu->addChild(closeButton);
    closeButton->runAction(popIn(1));

    const bool english = GlobalVar::language == 1;
    ImageMenuItem* exitButton = KovraRes::createButton(
        english ? "internal/ExitDialog/EN_ButtonExit.png" : "internal/ExitDialog/ButtonExit.png",
        [layer](Node*) { leaveToBye(layer); }, 0, 1);
    ImageMenuItem* installButton = KovraRes::createButton(
        english ? "internal/ExitDialog/EN_ButtonInstall.png" : "internal/ExitDialog/ButtonInstall.png",
        openUnit, 0, 1);
    exitButton->setPosition(Vec2(win.width / 2 - 120, 192) + _exitAdsExitBtnOffset);
    installButton->setPosition(Vec2(win.width / 2 + 120, 192) + _exitAdsInstallBtnOffset);
    for (ImageMenuItem* b : {exitButton, installButton}) {
        b->setScale(0);
        b->runAction(popIn(1));
    }

    Sprite* badge = Sprite::create("internal/data/AdColor.png");
    badge->setScale(0.7f);
    GlobalVar::addChildNodeToButton(badge, installButton, false, 0, -installButton->getContentSize().height / 2);
    badge->setLocalZOrder(5);
    installButton->setCascadeColorEnabled(true);
    installButton->setCascadeOpacityEnabled(true);
    menu->addChild(exitButton);
    menu->addChild(installButton);
}

void KovraCrossAdsDialog::showExitAds(eng::Layer* layer, const std::string& panelFrame, const std::string& closeImage,
                                      const Callback& closeCallback, int zOrder) {
    showExitAds(layer, KovraRes::createSprite(panelFrame, false), KovraRes::createButton(closeImage, 0, 0),
                closeCallback, zOrder);
}

void KovraCrossAdsDialog::showExitAdsWithLocalCallback(eng::Layer* layer, eng::Sprite* panel,
                                                       eng::ImageMenuItem* closeButton, const Callback& closedCallback,
                                                       int /*zOrder*/) {
    _exitAdsClosedCallback = closedCallback;
    showExitAds(
        layer, panel, closeButton,
        [layer](eng::Ref*) {
            playEffect("sfx/touch");
            hideExitAds(layer);
        },
        kLocalZ);
}

void KovraCrossAdsDialog::showExitAdsWithLocalCallback(eng::Layer* layer, const std::string& panelFrame,
                                                       const std::string& closeImage, const Callback& closedCallback,
                                                       int zOrder) {
    showExitAdsWithLocalCallback(layer, KovraRes::createSprite(panelFrame, false),
                                 KovraRes::createButton(closeImage, 0, 0), closedCallback, zOrder);
}

void KovraCrossAdsDialog::hideExitAds(eng::Layer* layer) {
    using namespace eng;
    Node* overlay = layer ? layer->getChildByName(OVERLAY_NAME) : nullptr;
    if (!overlay) return;
    Node* menu = overlay->getChildByName(MENU_NAME);
    auto* close = dynamic_cast<MenuItem*>(menu ? menu->getChildByName(CLOSE_NAME) : nullptr);
    // Renamed first, so that a hide from inside the close action (or a
    // second hide) finds nothing.
    overlay->setName(USED_NAME);
    if (close) close->activate();
    for (Node* child : std::vector<Node*>(overlay->getChildren()))
        child->runAction(child->getTag() == BACKDROP_TAG ? static_cast<Action*>(act::fadeOut(HIDE_TIME))
                                                         : act::moveBy(HIDE_TIME, Vec2(0, kDrop)));
    overlay->runAction(act::sequence(act::delay(HIDE_TIME), act::removeSelf()));
    layer->runAction(act::sequence(act::delay(HIDE_TIME), act::call([] {
                                       isExitAdsShown = false;
                                       if (_exitAdsClosedCallback)
                                           _exitAdsClosedCallback(Director::instance().getRunningScene());
                                   })));
}
