#include "learn/LearnScreen.h"

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/label.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "learn/CultureCatalog.h"

namespace {
eng::Action* popIn(float pause, float scale) {
    using namespace eng;
    return act::sequence(act::delay(pause), act::backOut(act::scaleTo(0.25f, scale)));
}
} // namespace

void LearnScreen::buildFrame(const Frame& frame) {
    using learn::box;
    learn::addSprite(this, "BGMenu.png", box(512, 384));
    learn::addSprite(this, "PanelKonten.png", box(512, 342), frame.contentScale);
    learn::addSprite(this, "SceneBelajar/PanelTitleBelajar.png", box(512, 722));
    title_ = learn::makeLabel(CultureCatalog::learnTitleText(CustomVar::ID_LEARN), 40, 500, 50, false);
    title_->setPosition(box(512, 724));
    addChild(title_);

    menu_ = eng::Menu::create();
    menu_->setPosition(0, 0);
    addChild(menu_, 100);

    const float topY = box(0, 724).y;
    mode_ = eng::ToggleMenuItem::create([this](eng::Node* s) { ButtonModeCallback(s); },
                                        {KovraRes::createButton(frame.mode0, 0, 0),
                                         KovraRes::createButton(frame.mode1, 0, 0)});
    mode_->setPosition(166, topY);
    mode_->setScale(0);
    menu_->addItem(mode_);

    const char* off = "SceneBelajar/ButtonAuto2.png";
    eng::ImageMenuItem* offItem = frame.autoOffKeepsItsLook ? KovraRes::createButton(off, off, {}, 0, 0, false)
                                                            : KovraRes::createButton(off, 0, 0);
    auto_ = eng::ToggleMenuItem::create([this](eng::Node* s) { ButtonAutoCallback(s); },
                                        {offItem, KovraRes::createButton("SceneBelajar/ButtonAuto1.png", 0, 0)});
    auto_->setPosition(GlobalVar::winSize.x - 94, topY);
    auto_->setScale(0);
    menu_->addItem(auto_);

    back_ = KovraRes::createButton("ButtonBack.png", [this](eng::Node* s) { ButtonBackCallback(s); }, 0, 0);
    back_->setPosition(44, box(0, 722).y);
    back_->setScale(0);
    menu_->addItem(back_);
}

void LearnScreen::addCategoryMenu() {
    categories_.build(menu_, CustomVar::ID_LEARN, [this](int k) { chooseCategory(k); },
                      [this] { ButtonKatagoriCallback(nullptr); });
}

void LearnScreen::popInTopRow() {
    back_->runAction(popIn(0.25f, 0.75f));
    mode_->runAction(popIn(0.2f, 1.0f));
    auto_->runAction(popIn(0.2f, 1.0f));
    categories_.toggle->runAction(popIn(0.2f, 1.0f));
}

eng::MenuItem* LearnScreen::backButton() { return back_; }

bool LearnScreen::autoOn() const { return auto_->getSelectedIndex() == 1; }

void LearnScreen::playOpening() {
    onfreeze();
    KovraAudio::playVoice(CultureCatalog::titleVoiceName(CustomVar::ID_LEARN), false);
    const eng::Vec2 at(GlobalVar::winSize.x / 2, GlobalVar::winSize.y / 2 - 70);
    learn::runCategorySplash(this, CustomVar::ID_LEARN, at, 2.0f, [this] { afterOpening(); });
}

void LearnScreen::ButtonAutoCallback(eng::Node*) {
    using namespace eng;
    const bool on = autoOn();
    autoChanged(on);
    if (on) {
        scheduleUpdate();
    } else {
        unscheduleUpdate();
    }
    auto_->setEnabled(false);
    auto_->runAction(act::sequence(act::delay(0.25f), act::call([this] { auto_->setEnabled(!lockHoldsAuto()); })));
    playEffect("sfx/touch", false, false);
}

void LearnScreen::ButtonKatagoriCallback(eng::Node*) {
    categories_.flip(title_);
    playEffect("sfx/touch", false, false);
}

void LearnScreen::chooseCategory(int category) {
    CustomVar::ID_LEARN = category;
    GlobalVar::layerCleanup(this);
    KovraScenes::fadeTo(ownName());   // the music plays on
    playEffect("sfx/touch", false, false);
}

void LearnScreen::switchMode(const char* scene) {
    KovraAudio::stopAllEffects();
    GlobalVar::layerCleanup(this);
    KovraScenes::fadeTo(scene);
    playEffect("sfx/touch", false, false);
}

void LearnScreen::playVoiceSequence(int p, float itemAt, std::function<void()> afterConnector,
                                    std::function<void()> afterItem) {
    using namespace eng;
    const int c = CustomVar::ID_LEARN;
    KovraAudio::playVoice(CultureCatalog::categoryVoice(c), false);
    auto later = [this](float at, std::string voice, std::function<void()> then) {
        runAction(act::sequence(act::delay(at), act::call([voice, then] {
                                    KovraAudio::playVoice(voice, false);
                                    if (then) then();
                                })));
    };
    later(1.6f, CultureCatalog::provinceVoice(p), {});
    const std::vector<std::string> connector = CultureCatalog::connectorVoices(c);
    if (!connector.empty()) later(3.85f, connector[0], {});
    if (connector.size() > 1) {
        later(4.5f, connector[1], std::move(afterConnector));
        later(itemAt, CultureCatalog::itemVoice(c, p), std::move(afterItem));
    } else {
        later(4.5f, CultureCatalog::itemVoice(c, p), std::move(afterItem));
    }
}

void LearnScreen::ButtonBackCallback(eng::Node*) { buttonPressed(0); }

void LearnScreen::playClosing() {
    unscheduleUpdate();
    KovraScreen::playClosing();
}

void LearnScreen::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    KovraAudio::stopBackgroundMusic();
    KovraAudio::playMainTheme();
    KovraScenes::fadeTo("ScenePilihBelajar");
}
