#include "menus/ExitDialogBase.h"

#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"

void ExitDialogBase::announce() { KovraAnalytics::logScreen(screenName_); }

bool ExitDialogBase::addContent() {
    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    return true;
}

eng::Sprite* ExitDialogBase::addSprite(const char* frame, eng::Vec2 at, float scale) {
    eng::Sprite* s = KovraRes::createSprite(frame, false);
    s->setPosition(at);
    s->setOpacity(0);
    s->setScale(scale);
    addChild(s);
    return s;
}

eng::ImageMenuItem* ExitDialogBase::addButton(const char* image, int fromFile, eng::Vec2 at,
                                              std::function<void(eng::Node*)> handler) {
    eng::ImageMenuItem* item = KovraRes::createButton(image, std::move(handler), 0, fromFile);
    item->setPosition(at);
    item->setOpacity(0);
    buttonMenu->addItem(item);
    return item;
}

eng::Action* ExitDialogBase::entrance(float wait, eng::Action* movement) {
    return eng::act::sequence(eng::act::delay(wait), eng::act::together(eng::act::fadeIn(0.25f), movement));
}

eng::Vec2 ExitDialogBase::box(float x, float y) { return GlobalVar::boxPoint(x, y); }

eng::MenuItem* ExitDialogBase::backButton() { return closeButton; }

void ExitDialogBase::ButtonExitCallback(eng::Node*) { buttonPressed(LEAVE_GAME); }
void ExitDialogBase::ButtonCloseCallback(eng::Node*) { buttonPressed(CLOSE_DIALOG); }

void ExitDialogBase::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    if (nextScene == CLOSE_DIALOG) {
        KovraGUI::closeDialog(this);
    } else if (nextScene == LEAVE_GAME) {
        // The screen below runs on through the fade; its pending steps (the
        // menu's title voices and theme) must not sound over the good-bye.
        if (eng::Node* below = getParent()) below->stopAllActions();
        // The dialog goes with the menu scene: nothing may remember it.
        KovraGUI::resetState();
        KovraScenes::fadeTo("SceneBye");
    }
}
