#include "menus/DialogExitAds.h"

#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "eng/actions.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"

eng::Scene* DialogExitAds::scene() { return sceneOf<DialogExitAds>(); }

namespace {
const bool registered =
    KovraGUI::registerDialog(KovraGUI::DIALOG_EXIT_ADS, [] { return KovraScreen::make<DialogExitAds>(); });
}

std::string DialogExitAds::unitName() { return KovraCrossAdsInterstitial::unitName(); }

// When both sides overflow, the larger overflow in pixels decides.
float DialogExitAds::fitFactor(float w, float h) {
    const bool wide = w > AREA_W;
    const bool tall = h > AREA_H;
    if (wide && tall) return (w - AREA_W) > (h - AREA_H) ? AREA_W / w : AREA_H / h;
    if (wide) return AREA_W / w;
    if (tall) return AREA_H / h;
    return 1.0f;
}

// A very large picture would otherwise settle at zero or mirrored.
float DialogExitAds::settleScale(float f) { return f - 0.05f > 0.0f ? f - 0.05f : f; }

bool DialogExitAds::addContent() {
    if (!ExitDialogBase::addContent()) return false;
    using namespace eng;

    panel = addSprite("PanelDialog.png", box(512, 384), 1.3f);
    titleSprite = addSprite("DialogExitAds/TitleExitAds.png", box(506, 697));
    addChild(buttonMenu);

    installButton =
        addButton("internal/ExitDialog/ButtonInstall.png", 1, box(836, 146), &DialogExitAds::ButtonUnduhCallback);
    installButton->setName(unitName());
    installButton->setCascadeColorEnabled(true);
    installButton->setCascadeOpacityEnabled(true);
    // A packaged picture, not a resource: made straight from the file.
    Sprite* badge = Sprite::create("internal/data/AdColor.png");
    badge->setScale(0.7f);
    badge->setLocalZOrder(5);
    GlobalVar::addChildNodeToButton(badge, installButton, false, 0.0f,
                                    -installButton->getBoundingBox().size.height / 2);

    exitButton = addButton("ButtonExit.png", 0, box(196, 146), &DialogExitAds::ButtonExitCallback);
    closeButton = addButton("ButtonClose.png", 0, box(1068, 805), &DialogExitAds::ButtonCloseCallback);

    addPicture();
    return true;
}

void DialogExitAds::addPicture() {
    using namespace eng;
    const std::string unit = unitName();
    Sprite* ad = KovraCrossAds::getSprite(unit);   // counts the impression

    Sprite* pressed = Sprite::createWithSpriteFrame(ad->getSpriteFrame());
    pressed->setColor(Color3B::gray());
    pressed->setScale(0.99f);
    const Size b = pressed->getBoundingBox().size;
    pressed->setPosition((b.width - 0.99f * b.width) / 2, (b.height - 0.99f * b.height) / 2);

    const Size size = ad->getBoundingBox().size;
    const float f = fitFactor(size.width, size.height);

    picture = ImageMenuItem::create(ad, pressed, [this](Node* sender) { ButtonUnduhCallback(sender); });
    picture->setPosition(box(512, 380));
    picture->setScale(f + f / 3.5f);
    picture->setOpacity(0);
    picture->setName(unit);
    picture->setCascadeOpacityEnabled(true);
    buttonMenu->addItem(picture);

    Sprite* shadow = Sprite::createWithSpriteFrame(ad->getSpriteFrame());
    shadow->setColor(Color3B::black());
    shadow->setScale(1.025f, 1.05f);
    shadow->setOpacity(155);
    GlobalVar::addChildFromParent(shadow, picture, -1);

    picture->runAction(act::sequence(
        act::delay(0.22f), act::together(act::fadeIn(0.25f), act::backOut(act::scaleTo(0.25f, settleScale(f))))));
}

void DialogExitAds::playOpening() {
    onfreeze();
    using namespace eng;
    auto slide = [](Vec2 by) { return act::backOut(act::moveBy(0.25f, by)); };
    closeButton->runAction(entrance(0.22f, slide(Vec2(-200, -200))));
    exitButton->runAction(entrance(0.25f, slide(Vec2(200, 0))));
    installButton->runAction(entrance(0.23f, slide(Vec2(-200, 0))));
    panel->runAction(entrance(0.15f, act::backOut(act::scaleTo(0.25f, 1.0f))));
    titleSprite->runAction(entrance(0.19f, act::bounceOut(act::moveBy(0.5f, Vec2(0, -100)))));
    finishOpeningAfter(OPENING_TIME);
}

// Install and the picture carry the unit's name.
void DialogExitAds::ButtonUnduhCallback(eng::Node* sender) {
    if (frozen || !sender) return;
    playEffect("sfx/touch");
    KovraCrossAds::open(sender->getName());
}
