#include "menus/SceneMenu.h"

#include "core/KovraScenes.h"

eng::Scene* SceneMenu::scene() { return sceneOf<SceneMenu>(); }

namespace {
const bool registered = KovraScenes::registerScene("SceneMenu", [] { return SceneMenu::scene(); });
}

bool SceneMenu::init() {
    if (!KovraScreen::init()) return false;
    listenForInput(OPENS_DIALOGS | ACCELERATION);
    frozen = false;
    nextScene = 0;
    buildNodes();
    playOpening();
    return true;
}

void SceneMenu::buildNodes() {}
void SceneMenu::startIdleLoops() {}
void SceneMenu::playOpening() { KovraScreen::playOpening(); }
void SceneMenu::afterOpening() { KovraScreen::afterOpening(); }
void SceneMenu::playClosing() { KovraScreen::playClosing(); }
void SceneMenu::afterClosing() { KovraScreen::afterClosing(); }
void SceneMenu::ButtonIconPlayCallback(eng::Node*) {}
void SceneMenu::ButtonIconLearnCallback(eng::Node*) {}
void SceneMenu::ButtonOrangTuaCallback(eng::Node*) {}
void SceneMenu::ButtonJStoreCb(eng::Node*) {}
void SceneMenu::aniTitle() {}
void SceneMenu::aniChara(eng::skel::SkeletonNode*, bool) {}
void SceneMenu::getXpListener(bool) {}
bool SceneMenu::onTouchBegan(eng::Touch* touch) { return KovraScreen::onTouchBegan(touch); }
void SceneMenu::onTouchEnded(eng::Touch*) {}
void SceneMenu::onKeyReleased(int) {}
