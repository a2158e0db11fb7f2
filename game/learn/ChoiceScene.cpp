#include "learn/ChoiceScene.h"

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/menu.h"
#include "eng/sprite.h"
#include "learn/CultureCatalog.h"
#include "learn/LearnShared.h"

namespace {
// Two rows of three, the top row first, in category order.
constexpr float kButtonX[6] = {202, 506, 810, 202, 506, 810};
constexpr float kButtonY[6] = {480, 480, 480, 212, 212, 212};
}

void ChoiceScene::build(const Layout& layout) {
    learn::addSprite(this, "BGSetting.png", learn::box(512, 384));

    title_ = learn::addSprite(this, layout.title, learn::box(layout.titleAt.x, layout.titleAt.y), layout.titleScale);

    menu_ = eng::Menu::create();
    menu_->setPosition(0, 0);
    addChild(menu_, layout.menuZ);

    for (int c = 0; c < CultureCatalog::kCategoryCount; ++c) {
        eng::ImageMenuItem* b = KovraRes::createButton(CultureCatalog::categoryButtonImage(c),
                                                       [this](eng::Node* sender) { chooseCategory(sender); }, 0, 0);
        b->setPosition(learn::box(kButtonX[c], kButtonY[c]));
        b->setScale(layout.buttonScale);
        menu_->addItem(b);
        buttons_[static_cast<size_t>(c)] = b;
    }

    home_ = KovraRes::createButton("ButtonHome.png", [this](eng::Node*) { goHome(); }, 0, 0);
    home_->setPosition(layout.homeX, learn::box(0, layout.homeY).y);
    home_->setScale(layout.homeScale);
    menu_->addItem(home_);
}

void ChoiceScene::chooseCategory(eng::Node* sender) {
    if (frozen) return;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] != sender) continue;
        CustomVar::ID_LEARN = static_cast<int>(i);
        buttonPressed(TO_CATEGORY);
        return;
    }
}

void ChoiceScene::goHome() { buttonPressed(TO_MENU); }

void ChoiceScene::bob(eng::Node* button) {
    using namespace eng;
    button->runAction(act::forever(act::sequence(act::sineInOut(act::moveBy(2.0f, Vec2(0, 10))),
                                                 act::sineInOut(act::moveBy(2.0f, Vec2(0, -10))))));
}

eng::MenuItem* ChoiceScene::backButton() { return home_; }

void ChoiceScene::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    if (nextScene == TO_CATEGORY) {
        leaveForCategory();
    } else {
        KovraScenes::fadeTo("SceneMenu");   // the main theme plays on
    }
}
