#include "quiz/DialogKonfirmasiLihatVideo.h"

#include "ads/KovraAnalytics.h"
#include "ads/KovraVideoAds.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/menu.h"
#include "eng/sprite.h"
#include "quiz/VideoVar.h"

namespace {
const bool registered = KovraGUI::registerDialog(KovraGUI::DIALOG_KONFIRMASI_VIDEO, [] {
    return KovraScreen::make<DialogKonfirmasiLihatVideo>();
});

// The small "ad" badge on the yes button; a packaged file, read directly.
const char* const kBadge = "internal/data/AdColor.png";
}

eng::Scene* DialogKonfirmasiLihatVideo::scene() { return sceneOf<DialogKonfirmasiLihatVideo>(); }

void DialogKonfirmasiLihatVideo::announce() {
    KovraAnalytics::logScreen("DialogKonfirmasiLihatVideo");
}

bool DialogKonfirmasiLihatVideo::addContent() {
    const float x = GlobalVar::relativeSize.x;
    auto place = [this](eng::Sprite* s, eng::Vec2 at, bool grow) {
        s->setPosition(at);
        s->setOpacity(0);
        if (grow) s->setScale(1.3f);
        addChild(s);
    };
    panel = KovraRes::createSprite("PanelDialog.png", false);
    place(panel, {x + 512, 406}, true);
    offerText = KovraRes::createSprite("DialogKonfirmasiLihatVideo/TextDialogKonfirmasiLihatVideo.png", false);
    place(offerText, {x + 512, 412}, true);
    titleSprite = KovraRes::createSprite("DialogKonfirmasiLihatVideo/TitleDapatkan1Bintang.png", false);
    place(titleSprite, {x + 512, 833}, false);

    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu);

    noButton = KovraRes::createButton("ButtonTidak.png", [this](eng::Node* s) { ButtonTidakCallback(s); }, 0, 0);
    noButton->setPosition(x + 389, 135);
    noButton->setOpacity(0);
    buttonMenu->addItem(noButton);

    yesButton = KovraRes::createButton("DialogKonfirmasiLihatVideo/ButtonYaLihatVideo.png",
                                       [this](eng::Node* s) { ButtonYaLihatVideoCallback(s); }, 0, 0);
    yesButton->setPosition(x + 633, 134);
    yesButton->setOpacity(0);
    yesButton->setCascadeColorEnabled(true);
    yesButton->setCascadeOpacityEnabled(true);
    buttonMenu->addItem(yesButton);

    eng::Sprite* badge = eng::Sprite::create(kBadge);
    badge->setScale(0.7f);
    badge->setLocalZOrder(5);   // the copies on the other two images keep it
    const float h = yesButton->getBoundingBox().size.height;
    GlobalVar::addChildNodeToButton(badge, yesButton, false, 0, -h / 2);

    return true;
}

void DialogKonfirmasiLihatVideo::playOpening() {
    onfreeze();
    using namespace eng;
    auto entry = [](Node* n, float wait, TimedAction* movement) {
        n->runAction(act::sequence(act::delay(wait), act::together(act::fadeIn(0.25f), movement)));
    };
    entry(panel, 0.0f, act::backOut(act::scaleTo(0.25f, 1.0f)));
    entry(offerText, 0.25f, act::backOut(act::scaleTo(0.25f, 1.0f)));
    entry(titleSprite, 0.15f, act::bounceOut(act::moveBy(0.5f, Vec2(0, -200))));
    entry(yesButton, 0.15f, act::backOut(act::moveBy(0.25f, Vec2(0, 100))));
    entry(noButton, 0.25f, act::backOut(act::moveBy(0.25f, Vec2(0, 100))));
    finishOpeningAfter(0.5f);
}

void DialogKonfirmasiLihatVideo::afterClosing() {
    KovraScreen::afterClosing();
    // The effects go on: the touch sound of the press comes right after.
    if (nextScene == 0) KovraGUI::closeDialog(this);
}

void DialogKonfirmasiLihatVideo::ButtonYaLihatVideoCallback(eng::Node*) {
    if (frozen) return;
    // Locked at the first press: a second tap or Back while the dialog
    // fades away must start no second video and close nothing twice.
    onfreeze();

    KovraGUI::FAILED_VIDEO_STATE = 0;
    if (GlobalVar::jniHasInternet()) {
        KovraGUI::FAILED_VIDEO_STATE = 1;
        if (KovraVideoAds::isVideoAvailable()) {
            KovraGUI::FAILED_VIDEO_STATE = 99;
            KovraGUI::closeDialog(this);
            KovraVideoAds::playVideo(VideoVar::REWARD1);
        }
    }
    // This dialog is the open one, so the failure dialog takes its place at once.
    if (KovraGUI::FAILED_VIDEO_STATE != 99) KovraGUI::showDialog(this, KovraGUI::DIALOG_VIDEO_GAGAL, true, false);
    playEffect("sfx/touch", false, false);
}

void DialogKonfirmasiLihatVideo::ButtonTidakCallback(eng::Node*) {
    if (frozen) return;
    VideoVar::getItem = false;
    buttonPressed(0);
}

eng::MenuItem* DialogKonfirmasiLihatVideo::backButton() { return noButton; }

void DialogKonfirmasiLihatVideo::onBackKey() {
    if (KovraGUI::STATE_DIALOG != KovraGUI::DIALOG_KONFIRMASI_VIDEO) return;
    KovraScreen::onBackKey();
}
