#include "ads/KovraCrossAdsInterstitial.h"

#include "ads/KovraCrossAds.h"
#include "core/GlobalVar.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/log.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "eng/transition.h"
#include "eng/view.h"

KovraCrossAdsInterstitial::Callback KovraCrossAdsInterstitial::_closeAdsCallback;

const char* KovraCrossAdsInterstitial::unitName() { return GlobalVar::language == 1 ? "exit_ads_en" : "exit_ads_id"; }

bool KovraCrossAdsInterstitial::isLoaded() { return KovraCrossAds::isLoaded(unitName()); }

void KovraCrossAdsInterstitial::showInterstitial(Callback callback) {
    _closeAdsCallback = std::move(callback);
    eng::Director& director = eng::Director::instance();
    if (isLoaded()) {
        if (KovraCrossAdsInterstitial* s = scene()) {
            director.pushScene(eng::SlideInTopTransition::create(SLIDE_IN, s));
            return;
        }
        // Pushing nothing would leave the caller waiting for a close that never comes.
        eng::log("KovraCrossAdsInterstitial: the promotion could not be made; going on without it");
    }
    if (_closeAdsCallback) _closeAdsCallback(director.getRunningScene());
}

KovraCrossAdsInterstitial* KovraCrossAdsInterstitial::scene() {
    auto* s = new KovraCrossAdsInterstitial();
    if (!s->init()) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

KovraCrossAdsInterstitial::Callback KovraCrossAdsInterstitial::getEmptyCallback() {
    return [](eng::Ref*) {};
}

KovraCrossAdsInterstitial::~KovraCrossAdsInterstitial() = default;

bool KovraCrossAdsInterstitial::init() {
    if (!eng::Scene::init()) return false;
    using namespace eng;

    auto keys = KeyboardListener::create();
    keys->onPressed = [this](int keyCode) { onKeyPressed(keyCode); };
    EventDispatcher::instance().addListener(keys, this);

    const Size win = Director::instance().getWinSize();

    const char* install = GlobalVar::getLanguage() == 1 ? "internal/ExitDialog/EN_ButtonInstall.png"
                                                        : "internal/ExitDialog/ButtonInstall.png";
    _installButton = KovraRes::createButton(install, [this](Node* sender) { ButtonInstallCallback(sender); }, 0, 1);
    _installButton->setScale(1.225f);
    _installButton->setPosition(win.width / 2, 55);
    _installButton->runAction(act::forever(
        act::sequence(act::scaleTo(0.5f, 1.38425f, 1.06575f), act::scaleTo(0.5f, 1.225f, 1.274f))));

    Sprite* badge = Sprite::create("internal/data/AdColor.png");
    badge->setScale(0.7f);
    GlobalVar::addChildNodeToButton(badge, _installButton, false, 0, 40);
    badge->setLocalZOrder(5);
    _installButton->setCascadeColorEnabled(true);
    _installButton->setCascadeOpacityEnabled(true);

    _closeButton = KovraRes::createButton("internal/ButtonClose.png", [this](Node* sender) { ButtonCloseCallback(sender); },
                                          0, 1);
    _closeButton->setPosition(win.width - 60, win.height - 40);
    _closeButton->runAction(act::forever(act::sequence(act::scaleTo(1, 1), act::scaleTo(1, 0.8f))));

    // One factor for both sides: a phone fits the height, a tablet (or an
    // exact-fit window) the width. A picture without size keeps scale 1.
    Sprite* picture = KovraCrossAds::getSprite(unitName());
    picture->setPosition(win.width / 2, win.height / 2);
    const bool tablet = GlobalVar::jniIsTablet();
    const View* view = Director::instance().getView();
    const bool exactFit = view && view->getResolutionPolicy() == ResolutionPolicy::ExactFit;
    const Size ps = picture->getContentSize();
    const bool byHeight = !tablet && !exactFit;
    const float side = byHeight ? ps.height : ps.width;
    picture->setScale(side > 0 ? (byHeight ? win.height : win.width) / side : 1.0f);
    addChild(picture);

    Menu* menu = Menu::create({_installButton, _closeButton});
    menu->setPosition(0, 0);
    addChild(menu);
    return true;
}

void KovraCrossAdsInterstitial::ButtonCloseCallback(eng::Node*) {
    // The first close wins: a second one would pop the scene below and run
    // the caller's leaving twice.
    if (closing_) return;
    closing_ = true;
    if (_installButton) _installButton->setEnabled(false);
    if (_closeButton) _closeButton->setEnabled(false);
    eng::Director& director = eng::Director::instance();
    director.popScene();
    if (_closeAdsCallback) _closeAdsCallback(director.getRunningScene());
}

void KovraCrossAdsInterstitial::ButtonInstallCallback(eng::Node* sender) {
    if (closing_) return;
    KovraCrossAds::open(unitName());
    ButtonCloseCallback(sender);
}

void KovraCrossAdsInterstitial::onKeyPressed(int keyCode) {
    if (keyCode == eng::key::Back) ButtonCloseCallback(nullptr);
}
