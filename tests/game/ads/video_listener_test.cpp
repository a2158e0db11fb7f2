// The rewarded video's outcome on the native side: the point paid at once,
// and 0.15 s later the menu's answer, only while the menu runs.
#include <gtest/gtest.h>

#include <string>

#include "ads/KovraVideoAdsListener.h"
#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "core/KovraScenes.h"
#include "eng/director.h"
#include "eng/label.h"
#include "game/menu_helpers.h"

namespace {

class VideoListener : public kvtest::MenuFixture {
protected:
    // A menu past its opening, with `xp` points stored.
    SceneMenu* menuWith(int xp) {
        KovraDB::incrementUserXP(xp);
        SceneMenu* m = openMenu();
        h().seconds(1.1);
        return m;
    }
    // The dialog the menu asked for, when that dialog is part of the game.
    void expectDialogAsked(int id, size_t times = 1) const {
        if (KovraGUI::hasDialog(id)) {
            EXPECT_EQ(KovraGUI::STATE_DIALOG, id);
        } else {
            EXPECT_EQ(linesWith("die"), times);
        }
    }
    // A new menu in place of the running scene (no fade).
    SceneMenu* switchToMenu() {
        h().director().replaceScene(SceneMenu::scene());
        h().frames(1);
        return menu();
    }
};

TEST_F(VideoListener, ASuccessPaysAtOnceAndTheMenuAnswersAfterAMoment) {
    SceneMenu* m = menuWith(5);
    KovraVideoAdsListener::onVideoSuccess();
    EXPECT_EQ(KovraDB::getUserXP(), 6);
    h().seconds(0.13);
    EXPECT_EQ(m->xpLabel->getText(), "5");
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    h().seconds(0.03);
    EXPECT_EQ(m->xpLabel->getText(), "6");
    expectDialogAsked(KovraGUI::DIALOG_VIDEO_SUKSES);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
}

TEST_F(VideoListener, ACancelPaysNothingAndTheMenuTellsOfTheFailure) {
    SceneMenu* m = menuWith(5);
    KovraVideoAdsListener::onVideoCanceled();
    h().seconds(0.13);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
    h().seconds(0.03);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 1);
    expectDialogAsked(KovraGUI::DIALOG_VIDEO_GAGAL);
    EXPECT_EQ(KovraDB::getUserXP(), 5);
    EXPECT_EQ(m->xpLabel->getText(), "5");
}

TEST_F(VideoListener, TwoSuccessesPayTwoAndAnswerTwice) {
    SceneMenu* m = menuWith(0);
    KovraVideoAdsListener::onVideoSuccess();
    KovraVideoAdsListener::onVideoSuccess();
    EXPECT_EQ(KovraDB::getUserXP(), 2);
    h().seconds(0.2);
    EXPECT_EQ(m->xpLabel->getText(), "2");
    expectDialogAsked(KovraGUI::DIALOG_VIDEO_SUKSES, 2);
}

// Another screen running, or the menu gone within the wait: the point
// stays, nothing is shown, and the next menu shows the new total.
TEST_F(VideoListener, WithoutTheMenuThePointStaysAndNothingShows) {
    start(KovraScenes::create("SceneOpening"));
    KovraVideoAdsListener::onVideoSuccess();
    KovraVideoAdsListener::onVideoCanceled();
    h().seconds(0.3);
    EXPECT_EQ(KovraDB::getUserXP(), 1);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);

    ASSERT_NE(switchToMenu(), nullptr);
    KovraVideoAdsListener::onVideoSuccess();
    h().director().replaceScene(KovraScenes::create("SceneOpening"));
    h().seconds(0.3);
    EXPECT_EQ(KovraDB::getUserXP(), 2);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(linesWith("die"), 0u);

    SceneMenu* next = switchToMenu();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->xpLabel->getText(), "2");
}

} // namespace
