#include "ads/KovraVideoAdsListener.h"

#include "core/KovraDB.h"
#include "core/KovraScreen.h"
#include "eng/actions.h"
#include "eng/director.h"
#include "eng/scene.h"

namespace {

constexpr float kMenuDelay = 0.15f;

// The menu's answer comes a moment later as an action of the menu layer, so
// it is dropped with the layer when the menu goes away meanwhile. Any other
// running screen shows nothing. The screen base carries the hook, so this
// floor never names the menu above it.
void tellMenu(bool ok) {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running) return;
    KovraScreen* menu = running->getChildByTag<KovraScreen>(1);
    if (!menu || !menu->showsVideoOutcome()) return;
    menu->runAction(
        eng::act::sequence(eng::act::delay(kMenuDelay), eng::act::call([menu, ok] { menu->getXpListener(ok); })));
}

} // namespace

// Every report counts, whichever network sent it: the point is paid first,
// whatever screen runs.
void KovraVideoAdsListener::onVideoSuccess() {
    KovraDB::incrementUserXP(1);
    tellMenu(true);
}

void KovraVideoAdsListener::onVideoCanceled() { tellMenu(false); }
