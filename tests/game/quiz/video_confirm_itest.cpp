// The offer's yes button against a real VM whose Java side answers what
// each case sets: the internet and video checks in their order, the video
// handed over, and the lock that keeps a second press from doing anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/KovraVideoAds.h"
#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "game/video_helpers.h"
#include "quiz/DialogKonfirmasiLihatVideo.h"
#include "quiz/DialogVideoGagal.h"

namespace {

namespace side = eng::jni::side;

const std::string kRewarded = "com/kovralabs/library/AdMobRewardedVideoWrapper";
const std::string kCreative = "com/kovralabs/wrapper/CreativeWrapper";

class VideoOffer : public kvtest::JvmSceneFixture {
protected:
    void SetUp() override {
        kvtest::JvmSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        start(kvtest::hostScene());
        KovraVideoAds::CURR_KEY = -1;
    }

    // The offer, opened and through its 0.5 s opening.
    DialogKonfirmasiLihatVideo* openOffer(bool internet, bool loaded) {
        side::answer(kCreative, "hasInternetAccess", internet ? "true" : "false");
        side::answer(kRewarded, "isRewardedVideoLoaded", loaded ? "true" : "false");
        KovraGUI::showDialog(layer(), KovraGUI::DIALOG_KONFIRMASI_VIDEO, true, false);
        auto* d = kvtest::openDialog<DialogKonfirmasiLihatVideo>();
        h().seconds(0.5);
        eng::Journal::instance().clear();
        return d;
    }

    // Java methods called since the journal was cleared, in order.
    std::vector<std::string> javaMethods() const {
        std::vector<std::string> out;
        for (const eng::Record& r : h().journal("java"))
            if (r.str("method") != "logScreen") out.push_back(r.str("method"));
        return out;
    }
};

TEST_F(VideoOffer, YesChecksTheInternetThenTheVideoAndActsOnTheAnswers) {
    struct Case {
        bool internet, loaded;
        int state;
        std::vector<std::string> calls;
        bool failureDialog, noInternetText;
    };
    const std::vector<Case> cases = {
        {false, true, 0, {"hasInternetAccess"}, true, true},
        {true, false, 1, {"hasInternetAccess", "isRewardedVideoLoaded"}, true, false},
        {true, true, 99, {"hasInternetAccess", "isRewardedVideoLoaded", "showRewardedVideo"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "internet " << c.internet << ", loaded " << c.loaded);
        KovraGUI::resetState();
        const int xp = KovraDB::getUserXP();
        KovraVideoAds::IDShow = 5;
        auto* d = openOffer(c.internet, c.loaded);
        ASSERT_NE(d, nullptr);
        d->yesButton->activate();

        EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, c.state);
        EXPECT_EQ(javaMethods(), c.calls);
        EXPECT_EQ(KovraVideoAds::IDShow, c.loaded && c.internet ? 0 : 5);
        auto* failed = kvtest::openDialog<DialogVideoGagal>();
        EXPECT_EQ(failed != nullptr, c.failureDialog);
        if (failed) {
            EXPECT_EQ(failed->noInternetText->isVisible(), c.noInternetText);
        }
        if (!c.failureDialog) {
            EXPECT_EQ(KovraVideoAds::CURR_KEY, 0) << "the reward key";
            EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_KONFIRMASI_VIDEO) << "during the close";
            h().seconds(0.15);
            EXPECT_EQ(h().findByClass<DialogKonfirmasiLihatVideo>(), nullptr);
            EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
        }
        EXPECT_EQ(KovraDB::getUserXP(), xp) << "the point comes with the video's report";
        h().seconds(1.0);
        if (failed) {
            failed->okButton->activate();
            h().seconds(0.15);
        }
    }
}

// The first press locks the offer: a second tap on Yes (even when the
// video is no longer loaded) and the Back key during the 0.15 s close
// start no second video, open no failure dialog and close nothing twice.
TEST_F(VideoOffer, ASecondYesOrBackDuringTheCloseDoesNothing) {
    auto* d = openOffer(true, true);
    ASSERT_NE(d, nullptr);
    d->yesButton->activate();
    side::answer(kRewarded, "isRewardedVideoLoaded", "false");
    h().frames(2);
    d->yesButton->activate();
    h().back();
    d->noButton->activate();
    h().seconds(0.15);

    EXPECT_EQ(javaCalls("showRewardedVideo").size(), 1u);
    EXPECT_EQ(javaCalls("hasInternetAccess").size(), 1u);
    EXPECT_EQ(kvtest::dialogEvents(), std::vector<std::string>{"close DialogKonfirmasiLihatVideo"});
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 99);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(h().findByClass<DialogVideoGagal>(), nullptr);
    EXPECT_EQ(h().findByClass<DialogKonfirmasiLihatVideo>(), nullptr);
    const auto names = soundNames();
    EXPECT_EQ(names, std::vector<std::string>{"sfx/touch"}) << "one press, one touch sound";
}

} // namespace
