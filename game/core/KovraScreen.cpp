#include "core/KovraScreen.h"

#include <string>

#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/log.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/touch.h"
#include "eng/transition.h"

namespace {

// Interface sounds go through the sound service's path rules: a name under
// the resources path with ".ogg".
void playUiEffect(const std::string& name) {
    eng::AudioEngine::playEffect(KovraRes::getResourcesPath() + name + ".ogg");
}

} // namespace

KovraScreen::~KovraScreen() { KovraGUI::forgetDialog(this); }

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
    runAction(eng::act::sequence(eng::act::delay(seconds), eng::act::call([this] { afterOpening(); })));
}

void KovraScreen::listenForInput(unsigned rules) {
    rules_ = rules;
    listenForTouches(true);
    listenForKeys();
    if (rules & ACCELERATION) listenForAcceleration();
}

bool KovraScreen::onTouchBegan(eng::Touch*) {
    if (rules_ & DIALOG_INPUT) return true;
    if (frozen) return false;
    return !(rules_ & OPENS_DIALOGS) || KovraGUI::STATE_DIALOG == 0;
}

void KovraScreen::onKeyPressed(int keyCode) {
    if (keyCode == eng::key::Back && (rules_ & BACK_ON_PRESS)) onBackKey();
}

void KovraScreen::onKeyReleased(int keyCode) {
    if (keyCode == eng::key::Back && !(rules_ & BACK_ON_PRESS)) onBackKey();
}

void KovraScreen::onBackKey() {
    if (frozen) return;
    if ((rules_ & OPENS_DIALOGS) && KovraGUI::STATE_DIALOG != 0) return;
    if (eng::MenuItem* button = backButton()) button->activate();
}

bool KovraScreen::buttonPressed(int code) {
    if (frozen) return false;
    nextScene = code;
    playClosing();
    playUiEffect("sfx/touch");
    return true;
}

void KovraScreen::switchTo(eng::Scene* next) {
    if (!next) {
        eng::log("KovraScreen: no scene to switch to; staying");
        return;
    }
    eng::Director::instance().replaceScene(eng::FadeTransition::create(SCENE_FADE, next));
}

eng::Scene* KovraScreen::newScene() { return eng::Scene::create(); }

void KovraScreen::holdLayer(eng::Scene* scene, eng::Layer* layer, bool tagged) {
    if (tagged) layer->setTag(1);
    scene->addChild(layer);
}
