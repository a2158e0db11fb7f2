// The leave rule of the quiz and the results with a network interstitial
// ready (a real VM, the Java side in test mode): it is shown, with the
// caller's flag, and the screen leaves at once even with a promotion
// picture cached.

#include "ads/KovraAds.h"
#include "core/GlobalVar.h"
#include "eng/java/java_side.h"
#include "game/jvm_on.h"
#include "quiz/DialogResultBintang.h"
#include "quiz_fixture.h"

using namespace quiztest;
namespace side = eng::jni::side;

namespace {

const std::string kAdMobInter = "com/kovralabs/library/AdMobInterstitialAdsWrapper";

class QuizLeaveJvm : public kvtest::JvmOn<QuizTest> {
protected:
    void SetUp() override {
        JvmOn::SetUp();
        if (HasFatalFailure()) return;
        side::answer(kAdMobInter, "isInterstitialReady", "true");
        KovraAds::_AdServiceID = 3;
        cachePromotionPicture();
    }

    // The shows asked for since the last clear, by their flag.
    std::vector<std::string> shows() const {
        std::vector<std::string> out;
        for (const auto& c : side::recorded())
            if (c.method == "showInterstitialAds") out.push_back(c.args.empty() ? "?" : c.args[0]);
        return out;
    }

};

TEST_F(QuizLeaveJvm, QuizBackShowsTheNetworkInterstitialAndLeavesAtOnce) {
    startQuiz(0);
    toFirstQuestion();
    toPanelsGrown();
    side::clearRecorded();
    const double at = h().time();
    h().back();
    // The first is the quiz's; the play choice, made at once for the fade,
    // may ask for its own.
    ASSERT_FALSE(shows().empty());
    EXPECT_EQ(shows().front(), "false");
    EXPECT_EQ(leaveTimes(), std::vector<double>{at});
    h().seconds(0.5);
    for (const eng::Record& r : h().journal("scene")) EXPECT_NE(r.str("op"), "push") << "no promotion page";
}

TEST_F(QuizLeaveJvm, ResultsReplayShowsTheNetworkInterstitialAndLeavesAtOnce) {
    startQuiz(3);
    quiz()->secondsLeft = 1;   // time over at the first tick
    h().seconds(kGameStart + 1.0 + 1.5 + 2.1);
    auto* results = h().findByClass<DialogResultBintang>();
    ASSERT_NE(results, nullptr);
    ASSERT_FALSE(results->frozen);
    side::clearRecorded();
    eng::Journal::instance().clear();
    const double at = h().time();
    results->replayButton->activate();
    // Then the new game, made at once for the fade, asks for its own.
    EXPECT_EQ(shows(), (std::vector<std::string>{"true", "false"}));
    h().seconds(0.3);
    ASSERT_EQ(h().count("scene"), 1u);
    EXPECT_EQ(h().last("scene").str("op"), "replace");
    EXPECT_NEAR(h().last("scene").t, at + kFrame, kTol) << "the fade was asked for at the press";
}

} // namespace
