#include "quiz/DialogVideoSukses.h"

#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/label.h"
#include "eng/menu.h"
#include "eng/sprite.h"

namespace {
const bool registered = KovraGUI::registerDialog(KovraGUI::DIALOG_VIDEO_SUKSES, [] {
    return KovraScreen::make<DialogVideoSukses>();
});
}

eng::Scene* DialogVideoSukses::scene() { return sceneOf<DialogVideoSukses>(); }

void DialogVideoSukses::announce() {
    KovraAnalytics::logScreen("DialogVideoSukses");
}

bool DialogVideoSukses::addContent() {
    const float x = GlobalVar::relativeSize.x;

    xpPanel = KovraRes::createSprite("PanelBintang.png", false);
    xpPanel->setPosition(2 * x + 964, 709);
    xpPanel->setScale(0);
    addChild(xpPanel);

    xpLabel = KovraRes::createLabelTTF("", "fonts/Curse Casual.ttf", 35, eng::Size(50, 50), eng::TextHAlign::Center,
                                       eng::TextVAlign::Center);
    xpLabel->setOverflow(eng::TextOverflow::Shrink);
    xpLabel->setTextColor(eng::Color4B(89, 0, 0, 255));
    GlobalVar::addChildFromParent(xpLabel, xpPanel, 0.0f, -3.0f);
    // The listener has already paid the point: count from the total before it.
    GlobalVar::setLabelWithValue(xpLabel, KovraDB::getUserXP() - 1, 1);

    star = KovraRes::createSprite("Bintang.png", false);
    star->setPosition(x + 512, 384);
    star->setScale(0);
    star->setCascadeOpacityEnabled(true);
    addChild(star);
    glow = KovraRes::createSprite("PartikelGlow.png", false);
    GlobalVar::addChildFromParent(glow, star, -1);

    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu);

    return true;
}

void DialogVideoSukses::playOpening() {
    onfreeze();   // for good: nothing here answers input
    playEffect("sfx/cring2", false, false);
    using namespace eng;

    eng::Sprite* s = star;
    const Vec2 panelAt = xpPanel->getPosition();
    star->runAction(act::sequence({
        act::delay(0.15f),
        act::together(act::sineOut(act::jumpBy(0.25f, Vec2(0, -3), 50, 1)), act::backOut(act::scaleTo(0.25f, 1.0f))),
        act::call([s] {
            s->runAction(act::forever(act::sequence(act::sineInOut(act::moveBy(0.25f, Vec2(0, 6))),
                                                    act::sineInOut(act::moveBy(0.25f, Vec2(0, -6))))));
        }),
        act::delay(1.0f),
        PlayEffect::create("sfx/cring3"),
        act::sineInOut(act::together(act::rotateBy(0.5f, 360), act::scaleTo(0.5f, 0.4f),
                                     act::jumpTo(0.5f, panelAt, -100, 1))),
        act::fadeOut(0.1f),
        act::call([this] {
            GlobalVar::setLabelWithValue(xpLabel, KovraDB::getUserXP(), 1);
            xpPanel->setScale(1.2f);
            xpPanel->runAction(act::backOut(act::scaleTo(0.25f, 1.0f)));
        }),
    }));
    xpPanel->runAction(act::elasticOut(act::scaleTo(0.75f, 1.0f), 0.3f));
    runAction(act::sequence(act::delay(CLOSE_TIME), act::call([this] { playClosing(); })));
}

void DialogVideoSukses::afterClosing() {
    KovraScreen::afterClosing();
    KovraGUI::closeDialog(this);
}
