#include "learn/SceneBelajar.h"

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/label.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "learn/CultureCatalog.h"

eng::Scene* SceneBelajar::scene() { return sceneOf<SceneBelajar>(); }

namespace {
const bool registered = KovraScenes::registerScene("SceneBelajar", [] { return SceneBelajar::scene(); });

// The bob of the arrows: `first` up or down, then back.
eng::Action* arrowBob(float first, float firstTime, float secondTime) {
    using namespace eng;
    return act::forever(act::sequence(act::easeInOut(act::moveBy(firstTime, Vec2(0, first)), 2.0f),
                                      act::easeInOut(act::moveBy(secondTime, Vec2(0, -first)), 2.0f)));
}

eng::Action* fadeAndGrow(float scale) {
    using namespace eng;
    return act::together(act::fadeIn(0.25f), act::backOut(act::scaleTo(0.25f, scale)));
}
} // namespace

void SceneBelajar::announce() {
    KovraAnalytics::logScreen("SceneBelajar");
    KovraAds::showInterstitial(false);
}

bool SceneBelajar::addContent() {
    using learn::box;
    buildFrame({0.68f, "SceneBelajar/ButtonMode1.png", "SceneBelajar/ButtonMode2.png", true});
    picture_ = learn::addSprite(this, "PanelBintang.png", box(512, 330), 1.0f, 5);
    picture_->setOpacity(0);
    mapPanel_ = learn::addSprite(this, "SceneBelajar/PanelKontenPeta.png", box(511, 578));
    namePanel_ = learn::addSprite(this, "PanelKontenBawah.png", box(512, 106), 0.66f, 6);
    map_ = learn::addSprite(this, CultureCatalog::mapPicture(0), box(314, 578), 0.0f);

    next_ = KovraRes::createButton("ButtonNext.png", [this](eng::Node* s) { ButtonNextCallback(s); }, 0, 0);
    next_->setPosition(box(858, 332));
    next_->setOpacity(0);
    next_->runAction(arrowBob(20, 2.25f, 1.75f));
    menu_->addItem(next_);

    previous_ = KovraRes::createButton("ButtonPrevious.png", [this](eng::Node* s) { ButtonPreviousCallback(s); }, 0, 0);
    previous_->setPosition(box(165, 352));
    previous_->setOpacity(0);
    previous_->runAction(arrowBob(-20, 1.75f, 2.25f));
    menu_->addItem(previous_);

    addCategoryMenu();

    return true;
}

void SceneBelajar::afterOpening() {
    using namespace eng;
    unfreeze();
    next_->runAction(act::sequence(act::delay(0.35f),
                                   act::together(act::fadeIn(0.25f), act::backOut(act::moveBy(0.25f, Vec2(-100, 0))))));
    previous_->runAction(act::sequence(
        act::delay(0.45f), act::together(act::fadeIn(0.25f), act::backOut(act::moveBy(0.25f, Vec2(100, 0))))));
    popInTopRow();
    updateView(true);
}

void SceneBelajar::startVoices() {
    voiceBusy = true;
    auto free = [this] { voiceBusy = false; };
    // The first view of houses and dances frees the picture tap at the
    // connector already; later views only at the item.
    if (firstView) {
        playVoiceSequence(provinceIndex, 4.9f, free, free);
    } else {
        playVoiceSequence(provinceIndex, 5.2f, {}, free);
    }
}

void SceneBelajar::updateView(bool forward) {
    using namespace eng;
    using learn::box;
    const int c = CustomVar::ID_LEARN;
    const int p = provinceIndex;
    startVoices();
    KovraRes::initSprite(picture_, CultureCatalog::itemPicture(c, p), false);
    picture_->setOpacity(0);
    if (firstView) {
        firstView = false;
        picture_->setScale(1.3f);
        map_->runAction(fadeAndGrow(1.0f));
        mapPanel_->runAction(fadeAndGrow(1.0f));
        picture_->runAction(act::sequence(act::delay(0.25f), fadeAndGrow(1.0f)));
        namePanel_->runAction(act::sequence(act::delay(0.45f), fadeAndGrow(0.66f)));
    } else {
        const float d = forward ? -SLIDE : SLIDE;
        picture_->setPosition(box(512, 330));
        picture_->runAction(act::sequence({
            act::together(act::fadeOut(0.25f), act::moveBy(0.25f, Vec2(d, 0))),
            act::place(box(512 - d, 330)),
            act::delay(0.1f),
            act::together(act::fadeIn(0.5f), act::sineOut(act::moveBy(0.5f, Vec2(d, 0)))),
        }));
        ImageMenuItem* firstBack = forward ? previous_ : next_;
        ImageMenuItem* secondBack = forward ? next_ : previous_;
        next_->setScale(0);
        previous_->setScale(0);
        firstBack->runAction(act::sequence(act::delay(0.75f), act::backOut(act::scaleTo(0.15f, 1.0f))));
        secondBack->runAction(act::sequence(act::delay(0.85f), act::backOut(act::scaleTo(0.15f, 1.0f))));
        KovraRes::initSprite(map_, CultureCatalog::mapPicture(p), false);
    }

    if (nameLabel_) nameLabel_->removeFromParent();
    nameLabel_ = learn::makeLabel(CultureCatalog::itemName(c, p), 35, 769, 77, true);
    nameLabel_->setPosition(box(512, 105));
    nameLabel_->setOpacity(0);
    nameLabel_->setScale(0);
    addChild(nameLabel_, 7);
    nameLabel_->runAction(fadeAndGrow(1.0f));

    if (provinceLabel_) provinceLabel_->removeFromParent();
    provinceLabel_ = learn::makeLabel(CultureCatalog::provinceName(p), 50, 376, 50, true);
    provinceLabel_->setPosition(box(587, 578));
    provinceLabel_->setOpacity(0);
    provinceLabel_->setScale(0);
    addChild(provinceLabel_);
    provinceLabel_->runAction(fadeAndGrow(1.0f));
}

void SceneBelajar::setButtonsEnabled(bool toggles, bool arrows) {
    auto_->setEnabled(toggles);
    mode_->setEnabled(toggles);
    next_->setEnabled(arrows);
    previous_->setEnabled(arrows);
}

void SceneBelajar::unlockAfterStep() {
    runAction(eng::act::sequence(eng::act::delay(LOCK_TIME), eng::act::call([this] {
                                     unfreeze();
                                     // While auto play is on the arrows stay hidden and disabled.
                                     setButtonsEnabled(true, !autoOn());
                                 })));
}

void SceneBelajar::step(int delta) {
    if (frozen) return;
    onfreeze();
    setButtonsEnabled(false, false);
    KovraAudio::stopAllEffects();
    stopAllActions();   // cancels the voice steps still to come

    int p = provinceIndex + delta;
    if (p >= CultureCatalog::kProvinceCount) {
        p = 0;
    } else if (p < 0) {
        p = CultureCatalog::kProvinceCount - 1;
    } else if (!CultureCatalog::learnShows(CustomVar::ID_LEARN, p)) {
        p += delta;   // past the left-out province, which is at neither end
    }
    provinceIndex = p;

    playEffect("sfx/touch", false, false);
    updateView(delta > 0);
    unlockAfterStep();
}

void SceneBelajar::ButtonNextCallback(eng::Node*) { step(+1); }

void SceneBelajar::ButtonPreviousCallback(eng::Node*) { step(-1); }

void SceneBelajar::playObj() {
    if (!voiceBusy) ButtonNextCallback(nullptr);
}

void SceneBelajar::autoChanged(bool on) {
    next_->setVisible(!on);
    previous_->setVisible(!on);
    next_->setEnabled(!on);
    previous_->setEnabled(!on);
    if (!on) return;
    KovraAudio::stopAllEffects();
    stopAllActions();
    // Stopping the layer's actions also drops a pending unlock of Next;
    // release the lock here so the first step can run and nothing stays
    // locked after a quick on-off-on.
    unfreeze();
    mode_->setEnabled(true);
    voiceBusy = false;
    autoCountdown = autoPeriod;
    provinceIndex = CultureCatalog::kProvinceCount - 1;   // so the first step shows province 0
    playObj();
}

void SceneBelajar::update(float) {
    if (autoCountdown <= AUTO_STEP) {
        autoCountdown = autoPeriod;
        playObj();
    } else {
        autoCountdown -= AUTO_STEP;
    }
}

void SceneBelajar::onTouchEnded(eng::Touch* touch) {
    using namespace eng;
    if (autoOn()) return;
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    if (!picture_->getBoundingBox().contains(at) || picture_->getNumberOfRunningActions() > 0) return;

    setButtonsEnabled(false, false);
    wobbling_ = true;
    picture_->runAction(act::sequence({
        act::together(act::moveBy(0.15f, Vec2(0, 20)), act::scaleTo(0.15f, 1.1f)),
        act::rotateTo(0.2f, 5),
        act::rotateTo(0.2f, -5),
        act::rotateTo(0.2f, 5),
        act::rotateTo(0.2f, -5),
        act::rotateTo(0.75f, 0),
        act::sineOut(act::together(act::moveBy(0.5f, Vec2(0, -20)), act::scaleTo(0.5f, 1.0f))),
        act::call([this] {
            wobbling_ = false;
            setButtonsEnabled(true, true);
        }),
    }));

    const int c = CustomVar::ID_LEARN;
    if (c == Tarian) {
        CustomVar::ID_VIEW = provinceIndex;
        KovraGUI::showDialog(this, KovraGUI::DIALOG_BELAJAR_DETAIL, true, false);
    }
    if (!voiceBusy) KovraAudio::playVoice(CultureCatalog::itemVoice(c, provinceIndex), false);
}

void SceneBelajar::ButtonModeCallback(eng::Node*) { switchMode("SceneBelajarMode2"); }
