#include "quiz/DialogVideoGagal.h"

#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/menu.h"
#include "eng/sprite.h"

namespace {
const bool registered = KovraGUI::registerDialog(KovraGUI::DIALOG_VIDEO_GAGAL, [] {
    return KovraScreen::make<DialogVideoGagal>();
});
}

eng::Scene* DialogVideoGagal::scene() { return sceneOf<DialogVideoGagal>(); }

void DialogVideoGagal::announce() {
    KovraAnalytics::logScreen("DialogVideoGagal");
}

bool DialogVideoGagal::addContent() {
    // Read once: the text stays whatever the state does afterwards.
    const int state = KovraGUI::FAILED_VIDEO_STATE;
    const float x = GlobalVar::relativeSize.x;

    panel = KovraRes::createSprite("PanelDialog.png", false);
    panel->setPosition(x + 512, 406);
    panel->setOpacity(0);
    addChild(panel);

    auto text = [this](const char* name, eng::Vec2 at, bool shown) {
        eng::Sprite* s = KovraRes::createSprite(name, false);
        s->setPosition(at);
        s->setOpacity(0);
        s->setScale(1.3f);
        s->setVisible(shown);
        addChild(s);
        return s;
    };
    videoFailedText = text("DialogVideoGagal/TextDialogKonfirmasiVideoGagalDiputar.png", {x + 523, 441}, state == 1);
    noInternetText = text("DialogVideoGagal/TextDialogKonfirmasiTidakAdaInternet.png", {x + 511, 441}, state == 0);

    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu);
    okButton = KovraRes::createButton("ButtonOK.png", [this](eng::Node* s) { ButtonOKCallback(s); }, 0, 0);
    okButton->setPosition(x + 512, 245);
    okButton->setOpacity(0);
    okButton->setScale(1.3f);
    buttonMenu->addItem(okButton);

    return true;
}

void DialogVideoGagal::playOpening() {
    onfreeze();
    using namespace eng;
    auto entry = [](Node* n, float wait, TimedAction* scaling) {
        n->runAction(act::sequence(act::delay(wait), act::together(act::fadeIn(0.25f), scaling)));
    };
    entry(panel, 0.0f, act::backOut(act::scaleTo(0.25f, 1.0f)));
    entry(noInternetText, 0.15f, act::bounceOut(act::scaleTo(0.5f, 1.0f)));
    entry(videoFailedText, 0.15f, act::bounceOut(act::scaleTo(0.5f, 1.0f)));
    entry(okButton, 0.25f, act::bounceOut(act::scaleTo(0.5f, 1.0f)));
    finishOpeningAfter(0.75f);
}

void DialogVideoGagal::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    KovraGUI::FAILED_VIDEO_STATE = 0;
    if (nextScene == 0) KovraGUI::closeDialog(this);
}

void DialogVideoGagal::ButtonOKCallback(eng::Node*) { buttonPressed(0); }

eng::MenuItem* DialogVideoGagal::backButton() { return okButton; }
