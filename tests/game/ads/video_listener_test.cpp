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
#include "quiz/DialogVideoGagal.h"
#include "quiz/DialogVideoSukses.h"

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
    // The menu's answer: the dialog of class D open over it, `times` opened in all.
    template <class D> void expectDialogOpened(int id, size_t times = 1) const {
        EXPECT_EQ(KovraGUI::STATE_DIALOG, id);
        D* d = kvtest::openDialog<D>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getParent(), menu());
        size_t opened = 0;
        for (const eng::Record& r : h().journal("dialog")) opened += r.str("op") == "open";
        EXPECT_EQ(opened, times);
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
    expectDialogOpened<DialogVideoSukses>(KovraGUI::DIALOG_VIDEO_SUKSES);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
}

TEST_F(VideoListener, ACancelPaysNothingAndTheMenuTellsOfTheFailure) {
    SceneMenu* m = menuWith(5);
    KovraVideoAdsListener::onVideoCanceled();
    h().seconds(0.13);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
    h().seconds(0.03);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 1);
    expectDialogOpened<DialogVideoGagal>(KovraGUI::DIALOG_VIDEO_GAGAL);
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
    expectDialogOpened<DialogVideoSukses>(KovraGUI::DIALOG_VIDEO_SUKSES, 2);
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
