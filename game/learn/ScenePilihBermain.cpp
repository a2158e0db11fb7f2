#include "learn/ScenePilihBermain.h"

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "learn/LearnShared.h"

eng::Scene* ScenePilihBermain::scene() { return sceneOf<ScenePilihBermain>(); }

namespace {
const bool registered = KovraScenes::registerScene("ScenePilihBermain", [] { return ScenePilihBermain::scene(); });
}

void ScenePilihBermain::announce() {
    KovraAnalytics::logScreen("ScenePilihBermain");
    KovraAds::showInterstitial(false);
    KovraAds::hideBanner();
}

bool ScenePilihBermain::addContent() {
    build({"ScenePilihBermain/TitlePilihBermain.png", {499, 815}, 1.0f, 1, 60, 710, 0.8f, 0.0f});
    return true;
}

void ScenePilihBermain::playOpening() {
    using namespace eng;
    playEffect("sfx/title_pilih_bermain", false, false);
    KovraAudio::playMainTheme();
    onfreeze();

    const float homeY = learn::box(0, 710).y;
    home_->setPosition(-40, homeY);
    home_->runAction(act::backOut(act::moveTo(0.5f, Vec2(60, homeY))));

    title_->setPosition(learn::box(512, 1015));
    title_->runAction(act::sequence(act::delay(0.3f), act::backOut(act::moveTo(0.5f, learn::box(499, 715)))));

    for (size_t i = 0; i < buttons_.size(); ++i) {
        ImageMenuItem* b = buttons_[i];
        b->runAction(act::sequence({
            act::delay(0.15f + 0.2f * static_cast<float>(i)),
            act::call([b] { bob(b); }),
            PlayEffect::create("sfx/drop"),
            act::backOut(act::scaleTo(0.25f, 1.0f)),
        }));
    }
    finishOpeningAfter(OPENING_TIME);
}

// The quiz starts its own music.
void ScenePilihBermain::leaveForCategory() { KovraScenes::fadeTo("SceneBermainTebakCepat"); }
