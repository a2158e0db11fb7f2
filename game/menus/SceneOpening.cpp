#include "menus/SceneOpening.h"

#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/log.h"
#include "eng/sprite.h"

eng::Scene* SceneOpening::scene() { return sceneOf<SceneOpening>(); }

namespace {
const bool registered = KovraScenes::registerScene("SceneOpening", [] { return SceneOpening::scene(); });
}

void SceneOpening::announce() {
    KovraAnalytics::logScreen("SceneOpening");   // the banner is left as it is
}

bool SceneOpening::addContent() {
    addChild(eng::ColorLayer::create(eng::Color4B(255, 255, 255, 255), GlobalVar::winSize.x, GlobalVar::winSize.y));

    title_ = KovraRes::createSprite("TitleGame.png", false);
    title_->setPosition(GlobalVar::boxPoint(512, 600));
    title_->setOpacity(0);
    addChild(title_, 1);
    // It squashes and turns about a point near its bottom edge.
    GlobalVar::setAnchor(title_, eng::Vec2(0.5f, 0.05f));

    return true;
}

// The title drops from 600 to 400, bounces up to 500 and settles at 400.
void SceneOpening::playOpening() {
    onfreeze();
    using namespace eng;
    title_->runAction(act::sequence({
        act::delay(0.25f),
        PlayEffect::create("sfx/ciut"),
        act::together(act::sineIn(act::moveBy(0.5f, Vec2(0, -200))), act::fadeIn(0.5f)),
        PlayEffect::create("sfx/toing"),
        act::scaleTo(0.15f, 1.1f, 0.9f),
        PlayEffect::create("sfx/tobrel"),
        act::elasticOut(act::scaleTo(0.75f, 1.0f), 0.3f),
        act::moveBy(0.25f, Vec2(0, 100)),
        PlayEffect::create("sfx/run"),
        act::repeat(act::sequence(act::rotateTo(0.075f, 10.0f), act::rotateTo(0.075f, -10.0f)), 4),
        act::sineOut(act::rotateTo(0.5f, 0.0f)),
        PlayEffect::create("sfx/ciut"),
        act::sineOut(act::moveBy(0.5f, Vec2(0, -100))),
        act::delay(2.0f),
        act::call([this] { playClosing(); }),
    }));
}

void SceneOpening::playClosing() {
    onfreeze();
    afterClosing();
}

void SceneOpening::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    KovraScenes::fadeTo("SceneMenu");
}
