// The rewarded-video road end to end: the main menu's star panel, the
// offer, the checks and the video on the desktop Java side (its outcome
// chosen by java.internet and java.video, its report sent from a Java
// thread through the native entry point), the point paid on the main
// thread and the menu's result dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "core/KovraScenes.h"
#include "eng/label.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "game/video_helpers.h"
#include "menus/SceneMenu.h"
#include "quiz/DialogKonfirmasiLihatVideo.h"
#include "quiz/DialogVideoGagal.h"
#include "quiz/DialogVideoSukses.h"

namespace {

namespace side = eng::jni::side;

constexpr double kFrame = 1.0 / 60;

class VideoRoad : public kvtest::JvmSceneFixture {
protected:
    bool javaTestMode() const override { return false; }

    void SetUp() override {
        kvtest::JvmSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        KovraDB::incrementUserXP(4);
    }

    void startMenu() {
        start(SceneMenu::scene());
        menu_ = dynamic_cast<SceneMenu*>(layer());
        ASSERT_NE(menu_, nullptr);
        h().seconds(1.0);   // the menu's opening
        ASSERT_FALSE(menu_->frozen);
    }

    // Star panel, then Yes once the offer's opening is over.
    void askForTheVideo(int yesTaps = 1) {
        tapNode(menu_->xpPanel);
        auto* offer = kvtest::openDialog<DialogKonfirmasiLihatVideo>();
        ASSERT_NE(offer, nullptr) << "the star panel opens the offer";
        h().seconds(0.5);
        eng::Journal::instance().clear();
        for (int i = 0; i < yesTaps; ++i) tapNode(offer->yesButton);
    }

    // Game time of the first "open" record of a dialog class; -1 when none.
    double openedAt(const std::string& cls) const {
        for (const eng::Record& r : h().journal("dialog"))
            if (r.str("op") == "open" && r.str("class") == cls) return r.t;
        return -1;
    }

    SceneMenu* menu_ = nullptr;
};

TEST_F(VideoRoad, AWatchedVideoPaysAPointAtTheNextFrameAndTheMenuShowsTheSuccess) {
    side::configure("java.internet", "1");
    side::configure("java.video", "success");
    side::configure("java.delay", "30");   // the report comes later, as on a device
    startMenu();
    EXPECT_EQ(menu_->xpLabel->getText(), "4");
    askForTheVideo();
    ASSERT_EQ(javaCalls("showRewardedVideo").size(), 1u);
    ASSERT_TRUE(side::awaitReports());
    EXPECT_EQ(KovraDB::getUserXP(), 4) << "the report waits for the main thread";
    const double asked = h().time();

    h().frames(1);
    EXPECT_EQ(KovraDB::getUserXP(), 5);
    const double paid = h().time();
    EXPECT_NEAR(paid - asked, kFrame, 1e-6);

    h().seconds(0.15);
    auto* success = kvtest::openDialog<DialogVideoSukses>();
    ASSERT_NE(success, nullptr);
    const double opened = openedAt("DialogVideoSukses");
    EXPECT_NEAR(opened - paid, 0.15, kFrame + 1e-6);
    EXPECT_EQ(success->getParent(), menu_);
    EXPECT_EQ(menu_->xpLabel->getText(), "5") << "the menu's label at once";
    EXPECT_EQ(success->xpLabel->getText(), "4") << "the dialog counts from the old total";

    while (h().time() < opened + 2.0 - kFrame / 2) {
        EXPECT_EQ(success->xpLabel->getText(), "4") << "at " << h().time() - opened;
        h().frames(1);
    }
    EXPECT_EQ(success->xpLabel->getText(), "5");
    h().seconds(0.65);
    EXPECT_EQ(h().findByClass<DialogVideoSukses>(), nullptr);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(KovraDB::getUserXP(), 5);
    EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
}

// Every way to not get a star ends in the failure dialog with its text;
// the cancelled video's comes from the menu 0.15 s after the report.
TEST_F(VideoRoad, NoInternetNoVideoOrACancelShowTheFailureWithItsText) {
    struct Case {
        const char* internet;
        const char* video;
        size_t videosStarted;
        bool noInternetText;
    };
    for (const Case& c : {Case{"0", "success", 0, true}, Case{"1", "none", 0, false}, Case{"1", "cancel", 1, false}}) {
        SCOPED_TRACE(testing::Message() << "internet " << c.internet << ", video " << c.video);
        prepare({1024, 768});
        side::configure("java.internet", c.internet);
        side::configure("java.video", c.video);
        const int xp = KovraDB::getUserXP();
        startMenu();
        askForTheVideo();
        EXPECT_EQ(javaCalls("showRewardedVideo").size(), c.videosStarted);
        h().seconds(0.2);

        auto* failed = kvtest::openDialog<DialogVideoGagal>();
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->getParent(), menu_);
        EXPECT_EQ(failed->noInternetText->isVisible(), c.noInternetText);
        EXPECT_EQ(failed->videoFailedText->isVisible(), !c.noInternetText);
        EXPECT_EQ(KovraDB::getUserXP(), xp);
        EXPECT_EQ(menu_->xpLabel->getText(), std::to_string(xp));

        h().seconds(0.75);
        tapNode(failed->okButton);
        h().seconds(0.15);
        EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
        EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
    }
}

TEST_F(VideoRoad, ADoubleYesStartsOneVideoAndPaysOnePoint) {
    side::configure("java.video", "success");
    startMenu();
    askForTheVideo(2);
    h().frames(1);
    tapNode(menu_->xpPanel);   // the offer is closing: the menu is still locked
    h().seconds(0.5);
    EXPECT_EQ(javaCalls("showRewardedVideo").size(), 1u);
    EXPECT_EQ(KovraDB::getUserXP(), 5);
    std::vector<std::string> opened;
    for (const std::string& e : kvtest::dialogEvents())
        if (e.rfind("open ", 0) == 0) opened.push_back(e);
    EXPECT_EQ(opened, std::vector<std::string>{"open DialogVideoSukses"});
}

// A report while the quiz or a learn screen runs still pays, and opens
// nothing; the next menu shows the new total.
TEST_F(VideoRoad, ASuccessWhileAnotherSceneRunsPaysAndOpensNothing) {
    for (const char* screen : {"SceneBelajar", "SceneBermainTebakCepat"}) {
        SCOPED_TRACE(screen);
        prepare({1024, 768});
        const int xp = KovraDB::getUserXP();
        start(KovraScenes::create(screen));
        ASSERT_EQ(layerClass(), screen);
        h().seconds(1.0);
        eng::Journal::instance().clear();
        ASSERT_TRUE(side::reportFromJava("com/kovralabs/library/UnityAdsWrapper", "onVideoSuccess"));
        ASSERT_TRUE(side::awaitReports());
        EXPECT_EQ(KovraDB::getUserXP(), xp);
        h().frames(1);
        EXPECT_EQ(KovraDB::getUserXP(), xp + 1);
        h().seconds(0.5);
        EXPECT_EQ(h().count("dialog"), 0u);
        EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
        EXPECT_EQ(layerClass(), screen);

        h().director().replaceScene(SceneMenu::scene());
        h().frames(1);
        auto* menu = dynamic_cast<SceneMenu*>(layer());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->xpLabel->getText(), std::to_string(xp + 1));
    }
}

} // namespace
