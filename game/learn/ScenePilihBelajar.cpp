#include "learn/ScenePilihBelajar.h"

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/KovraAudio.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/menu_item.h"

eng::Scene* ScenePilihBelajar::scene() { return sceneOf<ScenePilihBelajar>(); }

namespace {
const bool registered = KovraScenes::registerScene("ScenePilihBelajar", [] { return ScenePilihBelajar::scene(); });
}

void ScenePilihBelajar::announce() {
    KovraAnalytics::logScreen("ScenePilihBelajar");
    KovraAds::hideBanner();
    KovraAds::showInterstitial(false);
}

bool ScenePilihBelajar::addContent() {
    build({"ScenePilihBelajar/TitlePilihBelajar.png", {512, 704}, 0.75f, 2, 70, 718, 1.0f, 1.0f});
    return true;
}

// The top row comes in from the left, the bottom row from the right, each
// button of a row 0.1 s after the one before it.
void ScenePilihBelajar::playOpening() {
    using namespace eng;
    onfreeze();
    KovraAudio::playVoice("sfx/title_pilih_belajar", false);
    KovraAudio::playMainTheme();
    for (size_t n = 0; n < buttons_.size(); ++n) {
        ImageMenuItem* b = buttons_[n];
        const float shift = n < 3 ? -1300.0f : 1300.0f;
        const float k = static_cast<float>(n % 3);
        b->setPosition(b->getPosition() + Vec2(shift, 0));
        b->runAction(act::sequence({
            act::delay(k * 0.1f),
            act::backOut(act::moveBy(1.5f, Vec2(-shift, 0))),
            act::call([b] { bob(b); }),
        }));
    }
    finishOpeningAfter(OPENING_TIME);
}

void ScenePilihBelajar::leaveForCategory() {
    KovraAudio::stopBackgroundMusic();
    KovraAudio::playGameTheme(1);
    KovraScenes::fadeTo("SceneBelajar");
}
