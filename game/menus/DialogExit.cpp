#include "menus/DialogExit.h"

#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "eng/actions.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"

eng::Scene* DialogExit::scene() { return sceneOf<DialogExit>(); }

namespace {
const bool registered =
    KovraGUI::registerDialog(KovraGUI::DIALOG_EXIT, [] { return KovraScreen::make<DialogExit>(); });
}

bool DialogExit::addContent() {
    if (!ExitDialogBase::addContent()) return false;
    panel = addSprite("PanelDialog.png", box(512, 384), 1.3f);
    titleSprite = addSprite("TitleGame.png", box(512, 757), 0.8f);
    exitText = addSprite("DialogExit/TextExit.png", box(512, 346), 1.3f);
    addChild(buttonMenu);

    reviewButton = addButton("DialogExit/ButtonReview.png", 0, box(512, 223), &DialogExit::ButtonReviewCallback);
    // Near the window's top-left corner, whatever the window's width.
    exitButton = addButton("ButtonExit.png", 0, eng::Vec2(123, 714), &DialogExit::ButtonExitCallback);
    closeButton = addButton("ButtonClose.png", 0, box(868, 605), &DialogExit::ButtonCloseCallback);
    for (eng::ImageMenuItem* button : {reviewButton, exitButton, closeButton}) button->setScale(1.3f);

    return true;
}

void DialogExit::playOpening() {
    onfreeze();
    using namespace eng;
    auto settle = [] { return act::backOut(act::scaleTo(0.25f, 1.0f)); };
    panel->runAction(entrance(0.15f, settle()));
    titleSprite->runAction(entrance(0.17f, act::bounceOut(act::moveBy(0.5f, Vec2(0, -200)))));
    exitText->runAction(entrance(0.19f, settle()));
    reviewButton->runAction(entrance(0.21f, settle()));
    closeButton->runAction(entrance(0.23f, settle()));
    exitButton->runAction(entrance(0.25f, settle()));
    finishOpeningAfter(OPENING_TIME);
}

// The dialog stays open: the child may come back to it.
void DialogExit::ButtonReviewCallback(eng::Node*) {
    if (frozen) return;
    playEffect("sfx/touch");
    GlobalVar::jniShowRate();
    KovraAnalytics::logAction("Button", "Rate");
}
