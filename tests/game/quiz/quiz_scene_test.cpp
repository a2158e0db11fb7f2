// The quiz scene's frame: creation, the 60-second countdown, time over and
// the hand-over to the results, and the Back path with the
// interstitial-on-leave rule (no Java side here: no network interstitial
// is ever ready).

#include "ads/KovraAds.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/GlobalVar.h"
#include "eng/director.h"
#include "eng/menu.h"
#include "eng/touch.h"
#include "quiz/DialogMiniResult.h"
#include "quiz_fixture.h"

using namespace quiztest;

namespace {

class QuizScene : public QuizTest {
protected:
    // The creation step's records too.
    void startKeepingJournal(int category) {
        eng::Random::seed(3);
        CustomVar::ID_LEARN = category;
        eng::Journal::instance().clear();
        eng::Scene* s = SceneBermainTebakCepat::scene();
        ASSERT_NE(s, nullptr);
        h().run(s);
    }

    std::vector<std::string> javaMethods() const {
        std::vector<std::string> out;
        for (const eng::Record& r : h().journal("java")) out.push_back(r.str("method"));
        return out;
    }


    double dialogOpenTime(int id) const {
        for (const eng::Record& r : h().journal("dialog"))
            if (r.str("op") == "open" && r.num("id") == id) return r.t;
        return -1;
    }

};


TEST_F(QuizScene, CreationMusicAndTheCountdownToTheResults) {
    startKeepingJournal(1);
    const std::vector<std::string> java = javaMethods();
    ASSERT_GE(java.size(), 2u);
    EXPECT_NE(h().journal("java").front().toJson().find("SceneGameTepatCepat"), std::string::npos);
    EXPECT_NE(std::find(java.begin(), java.end(), "hideBanner"), java.end());
    EXPECT_FALSE(KovraAds::_isFirstAd) << "an interstitial was asked for (the first one shows nothing)";
    EXPECT_EQ(timesOf("sfx/title_bermain_rumah"), std::vector<double>{0.0});
    const eng::Record music = h().last("music");
    EXPECT_TRUE(music.str("path").ends_with("sfx/gameplay1.ogg") || music.str("path").ends_with("sfx/gameplay2.ogg"))
        << music.toJson();
    EXPECT_TRUE(quiz()->frozen) << "locked through the opening";

    h().seconds(3.25 - kFrame);
    EXPECT_EQ(timerText(), "01:00");
    EXPECT_FALSE(quiz()->frozen);
    h().frames(1);
    EXPECT_EQ(timerText(), "00:59");

    h().seconds(54.25 - h().time());
    EXPECT_EQ(timerText(), "00:08");
    h().seconds(62.25 - h().time());
    EXPECT_EQ(timerText(), "00:00");
    const std::vector<double> ticks = timesOf("sfx/timetick");
    ASSERT_EQ(ticks.size(), 9u);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(ticks[k], 54.25 + k, kTol) << k;
    ASSERT_EQ(timesOf("sfx/timesover").size(), 1u);
    EXPECT_NEAR(timesOf("sfx/timesover")[0], 62.25, kTol);
    EXPECT_TRUE(quiz()->frozen);

    GlobalVar::resultsScore = -1;
    h().seconds(1.5 - kFrame);
    EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT), 0u);
    h().frames(1);
    EXPECT_NEAR(dialogOpenTime(KovraGUI::DIALOG_RESULT), 63.75, kTol);
    EXPECT_EQ(GlobalVar::resultsScore, 0);
    EXPECT_EQ(GlobalVar::resultsStar, 0);
    h().seconds(5);
    EXPECT_EQ(timerText(), "00:00");
    EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT), 1u);
}

TEST(QuizStars, BoundariesOfTheFinalScore) {
    const std::pair<int, int> cases[] = {{0, 0},  {30, 0}, {32, 1}, {50, 1},  {52, 2},
                                         {90, 2}, {92, 3}, {100, 3}, {400, 3}};
    for (const auto& [score, stars] : cases)
        EXPECT_EQ(SceneBermainTebakCepat::starsForScore(score), stars) << score;
}

// An answer at 00:01 whose follow-up comes due after 00:00, and a touch
// that spans time over: the score stays as it was at 00:00, no question
// is made, input and Back stay locked, and the results open once. An
// answer just before 00:00 has its feedback still fading out as the
// results open: the results keep the dialog state.
TEST_F(QuizScene, NothingChangesTheGameAfterTimeOver) {
    enum Kind { Right, Wrong, HeldAcross };
    const struct {
        Kind kind;
        double at;
        int finalScore;
    } cases[] = {{Right, 61.9, 10}, {Wrong, 61.9, 0}, {HeldAcross, 61.9, 0}, {Right, 62.2, 10}};
    for (const auto& [kind, tapAt, finalScore] : cases) {
        SCOPED_TRACE(testing::Message() << kind << " at " << tapAt);
        prepare();
        startQuiz(2);
        h().seconds(tapAt);
        ASSERT_EQ(timerText(), "00:01");
        ASSERT_FALSE(quiz()->frozen);
        const std::string question = quiz()->questionLabel->getText();
        const int slot = kind == Wrong ? wrongSlot() : rightSlot();
        const eng::Rect r = kvtest::Harness::worldBox(quiz()->slots[slot].panel);
        if (kind == HeldAcross) h().touchDown(1, r.midX(), r.midY());
        else tapSlot(slot);

        h().seconds(62.5 - h().time());
        ASSERT_TRUE(quiz()->timeOver);
        if (kind == HeldAcross) h().touchUp(1, r.midX(), r.midY());
        h().seconds(0.5);
        h().back();   // 63.0: the follow-up of the answer (63.4) is near
        h().seconds(0.7);
        EXPECT_TRUE(quiz()->frozen);
        EXPECT_EQ(quiz()->score, finalScore);
        EXPECT_EQ(quiz()->questionLabel->getText(), question);
        EXPECT_EQ(soundsSince(tapAt + 0.4), std::vector<std::string>{}) << "no question voice, drop or touch sound";
        EXPECT_EQ(quiz()->nextScene, 1);
        h().seconds(0.2);
        EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT), 1u);
        EXPECT_EQ(GlobalVar::resultsScore, finalScore);
        EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_RESULT);
        EXPECT_EQ(h().findByClass<DialogMiniResult>(), nullptr);
    }
}

TEST_F(QuizScene, BackIsIgnoredWhileLocked) {
    struct Case {
        const char* when;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"during the opening", [&] { h().seconds(1.0); }},
        {"just after an answer", [&] { toFirstQuestion(); toPanelsGrown(); tapSlot(wrongSlot()); h().seconds(0.3); }},
        {"after time over", [&] { h().seconds(62.5); }},
        {"while a dialog is open",
         [&] {
             toFirstQuestion();
             KovraGUI::RESULT_MINI_WRONG = true;
             KovraGUI::showDialog(quiz(), KovraGUI::DIALOG_RESULT_MINI, true, false);
             h().frames(1);
             ASSERT_FALSE(quiz()->frozen);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        prepare();
        startQuiz(0);
        c.setUp();
        const size_t touches = countOf("sfx/touch");
        h().back();
        h().seconds(0.5);
        EXPECT_EQ(countOf("sfx/touch"), touches);
        EXPECT_TRUE(quiz()->buttonMenu->isEnabled());
        EXPECT_TRUE(leaveTimes().empty());
    }
}

// No network interstitial and no promotion picture: the interstitial is
// asked for and the quiz leaves at once, with its sounds and music stopped
// and the touch sound after that.
TEST_F(QuizScene, BackLeavesAtOnceWithoutAPromotionPicture) {
    startQuiz(4);
    toFirstQuestion();
    toPanelsGrown();
    eng::Journal::instance().clear();
    const double at = h().time();
    h().back();
    EXPECT_TRUE(quiz()->frozen);
    EXPECT_FALSE(quiz()->buttonMenu->isEnabled());
    EXPECT_FALSE(quiz()->isScheduled(SceneBermainTebakCepat::TIMER_KEY));
    EXPECT_EQ(leaveTimes(), std::vector<double>{at});
    const std::vector<std::string> java = javaMethods();
    EXPECT_NE(std::find(java.begin(), java.end(), "showInterstitialAds"), java.end());
    bool stoppedAll = false, touchAfter = false;
    for (const eng::Record& r : h().journal("effect")) {
        if (r.str("op") == "stop-all") stoppedAll = true;
        if (stoppedAll && r.str("op") == "play" && r.str("path").ends_with("sfx/touch.ogg")) touchAfter = true;
    }
    EXPECT_TRUE(touchAfter);
    bool musicStopped = false;
    for (const eng::Record& r : h().journal("music")) musicStopped |= r.str("op") == "stop" && r.t == at;
    EXPECT_TRUE(musicStopped);
    h().seconds(0.5);
    expectAtThePlayChoice();
}

// A cached promotion picture: the page is pushed over the quiz, the
// countdown stands still behind it, and the quiz leaves 0.1 s after the
// page's close callback, once.
TEST_F(QuizScene, BackWaitsForThePromotionPage) {
    cachePromotionPicture();
    startQuiz(3);
    toFirstQuestion();
    toPanelsGrown();
    SceneBermainTebakCepat* q = quiz();   // below the page, no longer the running scene's layer
    h().back();
    h().seconds(1.0);
    ASSERT_EQ(h().last("scene").str("op"), "push");
    EXPECT_TRUE(leaveTimes().empty());
    const std::string shown = q->timerLabel->getText();
    h().seconds(70);
    EXPECT_EQ(q->timerLabel->getText(), shown);
    EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT), 0u);

    const double closedAt = h().time();
    h().keyPress(eng::key::Back);   // the page closes on the key's press
    h().keyRelease(eng::key::Back);
    for (int i = 0; i < 30 && leaveTimes().empty(); ++i) h().frames(1);
    const std::vector<eng::Record> changes = h().journal("scene");
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[1].str("op"), "pop");
    ASSERT_EQ(leaveTimes().size(), 1u);
    EXPECT_NEAR(leaveTimes()[0], closedAt + 0.1, 2 * kTol);

    // The callback stays stored after the page closed. Run again, while the
    // quiz fades out and once it is gone, it does nothing.
    const KovraCrossAdsInterstitial::Callback stored = KovraCrossAdsInterstitial::_closeAdsCallback;
    ASSERT_TRUE(stored);
    stored(nullptr);
    h().seconds(0.5);
    expectAtThePlayChoice();
    stored(nullptr);
    h().seconds(0.5);
    EXPECT_EQ(leaveTimes().size(), 1u) << "the quiz leaves once";
}

} // namespace
