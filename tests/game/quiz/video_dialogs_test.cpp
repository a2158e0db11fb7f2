// The three rewarded-video dialogs opened over a plain host layer, with no
// Java side: layout and opening, the Back rules, the failure dialog's two
// texts and the success dialog's timeline. The Yes paths that need the
// Java side's answers are in video_confirm_itest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "eng/label.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "game/video_helpers.h"
#include "quiz/DialogKonfirmasiLihatVideo.h"
#include "quiz/DialogVideoGagal.h"
#include "quiz/DialogVideoSukses.h"
#include "quiz/VideoVar.h"

namespace {

using kvtest::dialogEvents;
using kvtest::openDialog;

class VideoDialogs : public kvtest::SceneFixture {
protected:
    // A window wider than the layout box, so that box and right-edge
    // positions differ from plain ones.
    void SetUp() override {
        prepare({1366, 768});
        start(kvtest::hostScene());
    }

    float box(float x) const { return GlobalVar::relativeSize.x + x; }

    template <class T> T* open(int id) {
        KovraGUI::showDialog(layer(), id, true, false);
        return openDialog<T>();
    }
};

void expectAt(const eng::Node* n, eng::Vec2 at, const char* what) {
    EXPECT_NEAR(n->getPosition().x, at.x, 0.01) << what;
    EXPECT_NEAR(n->getPosition().y, at.y, 0.01) << what;
}

TEST_F(VideoDialogs, ConfirmationSettlesIntoItsLayoutAndOpensInHalfASecond) {
    ASSERT_GT(GlobalVar::relativeSize.x, 0.0f);
    auto* d = open<DialogKonfirmasiLihatVideo>(KovraGUI::DIALOG_KONFIRMASI_VIDEO);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_KONFIRMASI_VIDEO);
    const auto reports = javaCalls("logScreen");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(javaArgs(reports[0]), std::vector<std::string>{"DialogKonfirmasiLihatVideo"});

    // Creation order: panel, text, title, then the menu with No before Yes.
    const auto& kids = d->getChildren();
    std::vector<eng::Node*> order;
    for (eng::Node* n : kids)
        if (n == d->panel || n == d->offerText || n == d->titleSprite || n == d->buttonMenu) order.push_back(n);
    EXPECT_EQ(order, (std::vector<eng::Node*>{d->panel, d->offerText, d->titleSprite, d->buttonMenu}));
    ASSERT_EQ(d->buttonMenu->getChildren().size(), 2u);
    EXPECT_EQ(d->buttonMenu->getChildren()[0], d->noButton);
    EXPECT_EQ(d->buttonMenu->getChildren()[1], d->yesButton);
    expectAt(d->titleSprite, {box(512), 833}, "title before");
    EXPECT_EQ(d->panel->getOpacity(), 0);
    EXPECT_FLOAT_EQ(d->panel->getScale(), 1.3f);

    // The badge sits on the bottom centre of each of the yes button's images.
    for (eng::Node* image : {d->yesButton->getNormalImage(), d->yesButton->getSelectedImage()}) {
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getChildren().size(), 1u);
        const eng::Node* badge = image->getChildren()[0];
        EXPECT_FLOAT_EQ(badge->getScale(), 0.7f);
        EXPECT_EQ(badge->getLocalZOrder(), 5);
        expectAt(badge, {d->yesButton->getContentSize().width / 2, 0}, "badge");
    }

    h().frames(29);
    EXPECT_TRUE(d->frozen);
    h().frames(1);   // 0.5 s
    EXPECT_FALSE(d->frozen);
    h().frames(9);   // the title's bounce ends at 0.65 s
    struct Settled {
        const char* what;
        eng::Node* node;
        eng::Vec2 at;
    };
    for (const Settled& s : {Settled{"panel", d->panel, {box(512), 406}}, Settled{"text", d->offerText, {box(512), 412}},
                             Settled{"title", d->titleSprite, {box(512), 633}},
                             Settled{"yes", d->yesButton, {box(633), 234}}, Settled{"no", d->noButton, {box(389), 235}}}) {
        expectAt(s.node, s.at, s.what);
        EXPECT_EQ(s.node->getOpacity(), 255) << s.what;
        EXPECT_FLOAT_EQ(s.node->getScale(), 1.0f) << s.what;
    }
    EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
}

TEST_F(VideoDialogs, ConfirmationBackWorksOnlyAfterTheOpeningAndOnlyWhileItIsTheOpenDialog) {
    auto* d = open<DialogKonfirmasiLihatVideo>(KovraGUI::DIALOG_KONFIRMASI_VIDEO);
    ASSERT_NE(d, nullptr);
    VideoVar::getItem = true;
    h().seconds(0.3);
    h().back();   // during the opening
    EXPECT_EQ(KovraGUI::_currDialog, d);
    EXPECT_EQ(countOf("sfx/touch"), 0u);

    h().seconds(0.3);
    KovraGUI::STATE_DIALOG = KovraGUI::DIALOG_EXIT;   // some other dialog's id
    h().back();
    EXPECT_EQ(KovraGUI::_currDialog, d);
    KovraGUI::STATE_DIALOG = KovraGUI::DIALOG_KONFIRMASI_VIDEO;

    h().back();   // like No
    EXPECT_TRUE(d->frozen);
    EXPECT_FALSE(VideoVar::getItem);
    EXPECT_EQ(soundNames().back(), "sfx/touch");
    for (const eng::Record& r : h().journal("effect")) EXPECT_NE(r.str("op"), "stop-all") << "No leaves the effects";
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_KONFIRMASI_VIDEO) << "locked during the 0.15 s close";
    h().seconds(0.15);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(h().findByClass<DialogKonfirmasiLihatVideo>(), nullptr);
}

// With no Java side there is no internet: the failure dialog takes the
// confirmation's place at once, and nothing asks for a video.
TEST_F(VideoDialogs, YesWithoutInternetOpensTheNoInternetTextAndAsksForNoVideo) {
    auto* d = open<DialogKonfirmasiLihatVideo>(KovraGUI::DIALOG_KONFIRMASI_VIDEO);
    h().seconds(0.5);
    KovraGUI::FAILED_VIDEO_STATE = 1;   // left over from an earlier try
    eng::Journal::instance().clear();
    d->yesButton->activate();

    auto* failed = openDialog<DialogVideoGagal>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->getParent(), layer()) << "on the scene's tag-1 layer";
    EXPECT_EQ(h().findByClass<DialogKonfirmasiLihatVideo>(), nullptr) << "removed at once, no animation";
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_VIDEO_GAGAL);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
    EXPECT_TRUE(failed->noInternetText->isVisible());
    EXPECT_FALSE(failed->videoFailedText->isVisible());
    EXPECT_EQ(soundNames(), (std::vector<std::string>{"sfx/ui_dialog", "sfx/touch"})) << "the dialog's sound first";
    EXPECT_EQ(javaCalls("hasInternetAccess").size(), 1u);
    EXPECT_TRUE(javaCalls("isRewardedVideoLoaded").empty());
    EXPECT_TRUE(javaCalls("showRewardedVideo").empty());
}

TEST_F(VideoDialogs, FailureShowsTheTextOfTheStateItWasOpenedWith) {
    struct Case {
        int state;
        bool noInternet, videoFailed;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{99, false, false}}) {
        SCOPED_TRACE(c.state);
        KovraGUI::FAILED_VIDEO_STATE = c.state;
        auto* d = open<DialogVideoGagal>(KovraGUI::DIALOG_VIDEO_GAGAL);
        ASSERT_NE(d, nullptr);
        KovraGUI::FAILED_VIDEO_STATE = 1 - std::min(c.state, 1);   // read once, at creation
        h().seconds(0.75);
        EXPECT_EQ(d->noInternetText->isVisible(), c.noInternet);
        EXPECT_EQ(d->videoFailedText->isVisible(), c.videoFailed);
        EXPECT_TRUE(d->panel->isVisible());
        EXPECT_TRUE(d->okButton->isVisible());
        for (eng::Node* n : std::vector<eng::Node*>{d->panel, d->noInternetText, d->videoFailedText, d->okButton}) {
            EXPECT_EQ(n->getOpacity(), 255);
            EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
        }
        expectAt(d->videoFailedText, {box(523), 441}, "video failed");
        expectAt(d->noInternetText, {box(511), 441}, "no internet");
        expectAt(d->okButton, {box(512), 245}, "ok");
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
        KovraGUI::resetState();
        d->removeFromParent();
    }
}

// OK and Back close it alike, after its 0.75 s opening, stop the effects
// and set the state back to 0 (no dialog-state test for Back).
TEST_F(VideoDialogs, FailureClosesByOkOrBackAfterItsOpeningAndForgetsTheState) {
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "Back" : "OK");
        KovraGUI::FAILED_VIDEO_STATE = 1;
        auto* d = open<DialogVideoGagal>(KovraGUI::DIALOG_VIDEO_GAGAL);
        ASSERT_NE(d, nullptr);
        KovraGUI::STATE_DIALOG = 0;   // Back does not look at it
        auto press = [&] { byBack ? h().back() : d->okButton->activate(); };
        h().seconds(0.7);
        press();
        EXPECT_EQ(KovraGUI::_currDialog, d) << "nothing during the opening";
        EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 1);

        h().seconds(0.1);
        eng::Journal::instance().clear();
        press();
        EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
        std::vector<std::string> ops;
        for (const eng::Record& r : h().journal("effect")) ops.push_back(r.str("op"));
        EXPECT_EQ(ops, (std::vector<std::string>{"stop-all", "play"})) << "the touch sound after the stop";
        EXPECT_EQ(soundNames(), std::vector<std::string>{"sfx/touch"});
        h().seconds(0.15);
        EXPECT_EQ(h().findByClass<DialogVideoGagal>(), nullptr);
    }
}

class VideoSuccess : public VideoDialogs {
protected:
    void SetUp() override {
        VideoDialogs::SetUp();
        KovraDB::incrementUserXP(4);
        KovraDB::incrementUserXP(1);   // what the listener pays before the dialog opens
    }
};

TEST_F(VideoSuccess, CountsFromTheOldTotalToTheNewOneAtTwoSecondsAndClosesItself) {
    const double t0 = h().time();
    auto* d = open<DialogVideoSukses>(KovraGUI::DIALOG_VIDEO_SUKSES);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->frozen);
    expectAt(d->xpPanel, {2 * GlobalVar::relativeSize.x + 964, 709}, "panel");
    expectAt(d->star, {box(512), 384}, "star");
    EXPECT_EQ(d->glow->getParent(), d->star);
    EXPECT_EQ(d->glow->getLocalZOrder(), -1);
    EXPECT_EQ(d->xpLabel->getParent(), d->xpPanel);
    expectAt(d->xpLabel, {d->xpPanel->getContentSize().width / 2, d->xpPanel->getContentSize().height / 2 - 3},
             "label");
    EXPECT_EQ(d->xpLabel->getFontPath().find("Curse Casual.ttf") != std::string::npos, true);
    EXPECT_EQ(d->xpLabel->getOverflow(), eng::TextOverflow::Shrink);
    EXPECT_EQ(d->xpLabel->getText(), "4");

    h().frames(45);   // 0.75 s
    EXPECT_FLOAT_EQ(d->xpPanel->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(d->star->getScale(), 1.0f);
    h().frames(119 - 45);
    EXPECT_EQ(d->xpLabel->getText(), "4");
    EXPECT_GT(d->star->getOpacity(), 0);
    h().frames(1);   // 2.0 s
    EXPECT_EQ(d->xpLabel->getText(), "5");
    EXPECT_EQ(d->star->getOpacity(), 0);
    EXPECT_FLOAT_EQ(d->star->getScale(), 0.4f);
    // The star landed on the panel, give or take its 6 px bob.
    EXPECT_NEAR(d->star->getPosition().x, d->xpPanel->getPosition().x, 0.5);
    EXPECT_NEAR(d->star->getPosition().y, d->xpPanel->getPosition().y, 6.5);
    EXPECT_GT(d->xpPanel->getScale(), 1.1f) << "the panel pops";

    const auto sounds = this->sounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].first, "sfx/cring2");   // its opening runs while it is made
    EXPECT_NEAR(sounds[0].second - t0, 0.0, 1e-6);
    EXPECT_EQ(sounds[1].first, "sfx/ui_dialog");
    EXPECT_EQ(sounds[2].first, "sfx/cring3");
    EXPECT_NEAR(sounds[2].second - t0, 1.40, 1e-6);

    h().frames(149 - 120);
    EXPECT_EQ(KovraGUI::_currDialog, d) << "still open before 2.5 s";
    h().frames(1);
    EXPECT_EQ(KovraGUI::_currDialog, nullptr) << "closing at 2.5 s";
    EXPECT_NEAR(h().last("dialog").t - t0, 2.5, 1e-6);
    h().frames(9);
    EXPECT_EQ(h().findByClass<DialogVideoSukses>(), nullptr);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
}

TEST_F(VideoSuccess, TouchesAndBackDoNothingAndReachNothingBelow) {
    int pressedBelow = 0;
    eng::MenuItem* below = eng::MenuItem::create([&](eng::Node*) { ++pressedBelow; });
    below->setContentSize({GlobalVar::winSize.x, GlobalVar::winSize.y});
    below->setPosition(GlobalVar::winSize.x / 2, GlobalVar::winSize.y / 2);
    eng::Menu* menu = eng::Menu::create({below});
    menu->setPosition(0, 0);
    layer()->addChild(menu);
    h().tap(GlobalVar::winSize.x / 2, GlobalVar::winSize.y / 2);
    ASSERT_EQ(pressedBelow, 1) << "the item below takes taps while no dialog is open";
    pressedBelow = 0;

    auto* d = open<DialogVideoSukses>(KovraGUI::DIALOG_VIDEO_SUKSES);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 3; ++i) {
        h().seconds(0.6);
        h().tap(GlobalVar::winSize.x / 2, GlobalVar::winSize.y / 2);
        h().tap(d->xpPanel->getPosition().x, d->xpPanel->getPosition().y);
        h().back();
        EXPECT_TRUE(d->frozen);
        EXPECT_EQ(KovraGUI::_currDialog, d);
    }
    EXPECT_EQ(pressedBelow, 0);
    EXPECT_EQ(countOf("sfx/touch"), 0u);
}

} // namespace
