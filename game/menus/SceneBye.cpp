#include "menus/SceneBye.h"

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/skel/skeleton_node.h"

eng::Scene* SceneBye::scene() { return sceneOf<SceneBye>(); }

namespace {
const bool registered = KovraScenes::registerScene("SceneBye", [] { return SceneBye::scene(); });
}

void SceneBye::announce() {
    KovraAnalytics::logScreen("SceneBye");
    KovraAds::hideBanner();
}

bool SceneBye::addContent() {
    KovraAudio::stopBackgroundMusic();

    eng::ColorLayer* white =
        eng::ColorLayer::create(eng::Color4B(255, 255, 255, 255), GlobalVar::winSize.x, GlobalVar::winSize.y);
    white->setPosition(0, 0);

    character_ = KovraRes::createSkeletonByDataName("bye", 0.9f, "bye");
    character_->setAnimation(0, "Bye", true);
    character_->setPosition(GlobalVar::boxPoint(512, 256));

    addChild(white);
    addChild(character_);

    return true;
}

void SceneBye::playOpening() {
    onfreeze();
    runAction(eng::act::sequence(eng::act::delay(VOICE_AT), eng::act::call([this] { playClosing(); })));
    finishOpeningAfter(END_AT);
}

// Through the gain-taking player, so "EFFECT" off silences it.
void SceneBye::playClosing() { KovraAudio::playEffect("sfx/bye", 1.0f, false, false); }

void SceneBye::afterOpening() {
    unfreeze();
    GlobalVar::jniExitApp();
}

void SceneBye::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
}
