#include "core/KovraScreen.h"

#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "eng/actions.h"
#include "eng/director.h"
#include "eng/log.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/touch.h"
#include "eng/transition.h"

namespace {

constinit KovraScreen::AdsCalls g_ads{};

} // namespace

KovraScreen::~KovraScreen() { KovraGUI::forgetDialog(this); }

bool KovraScreen::init() {
    if (!eng::Layer::init()) return false;
    announce();
    listenForInput();
    frozen = false;
    nextScene = firstNextScene();
    if (!addContent()) return false;
    playOpening();
    return true;
}

void KovraScreen::setAdsCalls(const AdsCalls& calls) { g_ads = calls; }

void KovraScreen::reportScreen(const char* name) {
    if (g_ads.logScreen) g_ads.logScreen(name);
}

void KovraScreen::hideBanner() {
    if (g_ads.hideBanner) g_ads.hideBanner();
}

void KovraScreen::playOpening() {
    onfreeze();
    finishOpeningAfter(0.0f);
}

void KovraScreen::afterOpening() { unfreeze(); }

void KovraScreen::playClosing() {
    onfreeze();
    afterClosing();
}

void KovraScreen::afterClosing() { stopAllActions(); }

void KovraScreen::finishOpeningAfter(float seconds) {
    // Since this is an action of the layer, stopAllActions cancels it, and a pending afterOpening
    // can no longer unfreeze a closed screen.
    runAction(eng::act::sequence(eng::act::delay(seconds), eng::act::call([this] { afterOpening(); })));
}

void KovraScreen::listenForInput() {
    const unsigned rules = inputRules();
    if (rules & NO_INPUT) return;
    if (!(rules & KEYS_ONLY)) listenForTouches(true);
    listenForKeys();
    if (rules & ACCELERATION) listenForAcceleration();
}

bool KovraScreen::onTouchBegan(eng::Touch*) {
    const unsigned rules = inputRules();
    if (rules & DIALOG_INPUT) return true;
    if (frozen) return false;
    return !(rules & OPENS_DIALOGS) || KovraGUI::STATE_DIALOG == 0;
}

void KovraScreen::onKeyPressed(int keyCode) {
    if (keyCode == eng::key::Back && (inputRules() & BACK_ON_PRESS)) onBackKey();
}

void KovraScreen::onKeyReleased(int keyCode) {
    if (keyCode == eng::key::Back && !(inputRules() & BACK_ON_PRESS)) onBackKey();
}

void KovraScreen::onBackKey() {
    if (frozen) return;
    if ((inputRules() & OPENS_DIALOGS) && KovraGUI::STATE_DIALOG != 0) return;
    if (eng::MenuItem* button = backButton()) button->activate();
}

bool KovraScreen::buttonPressed(int code) {
    if (frozen) return false;
    // Must precede playClosing, whose default runs afterClosing immediately.
    nextScene = code;
    playClosing();
    playEffect("sfx/touch", false, false);
    return true;
}

void KovraScreen::switchTo(eng::Scene* next, float seconds) {
    if (!next) {
        eng::log("KovraScreen: no scene to switch to; staying");
        return;
    }
    eng::Director::instance().replaceScene(eng::FadeTransition::create(seconds, next));
}

eng::Scene* KovraScreen::newScene() { return eng::Scene::create(); }

void KovraScreen::holdLayer(eng::Scene* scene, eng::Layer* layer, bool tagged) {
    if (tagged) layer->setTag(1);
    scene->addChild(layer);
}
