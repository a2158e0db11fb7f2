// The results: what the stars choose, the award, the stars flying into the
// experience badge, Home, Replay and the Back key, and the leave rule
// (no Java side here: no network interstitial is ever ready).

#include "core/GlobalVar.h"
#include "core/KovraDB.h"
#include "eng/particles.h"
#include "eng/skel/skeleton_node.h"
#include "eng/touch.h"
#include "quiz/DialogResultBintang.h"
#include "quiz_fixture.h"

using namespace quiztest;

namespace {


// The results as the quiz opens them: over a quiz game that has timed out.
class Results : public QuizTest {
protected:
    DialogResultBintang* open(int stars, int score = 40, int xp = 5) {
        // The quiz as it is when its time-over step hands over: locked and still.
        startQuiz(2);
        quiz()->timeOver = true;
        quiz()->frozen = true;
        quiz()->stopAllActions();
        quiz()->categorySplash->stopAllActions();
        KovraDB::incrementUserXP(xp - KovraDB::getUserXP());   // the store outlives prepare()
        GlobalVar::resultsScore = score;
        GlobalVar::resultsStar = stars;
        eng::Journal::instance().clear();
        KovraGUI::showDialog(quiz(), KovraGUI::DIALOG_RESULT, true, false);
        return dynamic_cast<DialogResultBintang*>(KovraGUI::_currDialog);
    }

    std::vector<double> xpLabelChanges(DialogResultBintang* d, double until) {
        std::vector<double> out;
        std::string last = d->xpLabel->getText();
        while (h().time() < until) {
            h().frames(1);
            if (d->xpLabel->getText() != last) {
                last = d->xpLabel->getText();
                out.push_back(h().time());
            }
        }
        return out;
    }

};

TEST_F(Results, ThreeStarsAwardedAtOnceAndFlownIntoTheBadge) {
    DialogResultBintang* d = open(3, 96, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(KovraDB::getUserXP(), 8) << "stored before any animation";
    EXPECT_EQ(d->xpLabel->getText(), "5");
    EXPECT_EQ(d->resultScoreLabel->getText(), "96");
    EXPECT_TRUE(d->praiseImage->getTag() == 3 || d->praiseImage->getTag() == 4);
    EXPECT_EQ(d->boyCharacter->currentAnimation(0), "ResultSenang");
    EXPECT_EQ(d->girlCharacter->currentAnimation(0), "ResultSenang");

    const std::vector<double> changes = xpLabelChanges(d, 6.0);
    ASSERT_EQ(changes.size(), 3u);
    const double arrivals[3] = {4.3, 5.05, 5.8};
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(changes[n], arrivals[n], kTol) << n;
    EXPECT_EQ(d->xpLabel->getText(), "8");
    EXPECT_EQ(KovraDB::getUserXP(), 8) << "added once";

    EXPECT_NEAR(timesOf("sfx/applause").at(0), 0.0, kTol);
    const std::vector<double> cring = timesOf("sfx/cring");
    ASSERT_EQ(cring.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        const std::vector<double> hit = timesOf("sfx/starhit" + std::to_string(n + 1));
        ASSERT_EQ(hit.size(), 1u);
        EXPECT_NEAR(hit[0], 1.15 + 0.5 * n, kTol);
        EXPECT_NEAR(cring[n], 3.8 + 0.75 * n, kTol);
    }
    EXPECT_NEAR(timesOf("sfx/result_" + std::to_string(d->praiseImage->getTag())).at(0), 0.15, kTol);
    const auto emitters = h().findAllByClass<eng::ParticleEmitter>();
    size_t stars = 0;
    for (eng::ParticleEmitter* e : emitters)
        if (e->getParent() == d) {
            ++stars;
            EXPECT_FLOAT_EQ(e->getDuration(), 0.5f);
            EXPECT_FLOAT_EQ(e->getSpeed(), 100);
            EXPECT_EQ(e->getPosVar(), eng::Vec2(20, 10));
        }
    EXPECT_EQ(stars, 3u);
}

TEST_F(Results, ZeroStarsFailsQuietly) {
    DialogResultBintang* d = open(0, 30, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->praiseImage->getTag(), 0);
    EXPECT_EQ(d->boyCharacter->currentAnimation(0), "ResultSedih");
    h().seconds(6.0);
    EXPECT_EQ(countOf("sfx/fail"), 1u);
    EXPECT_EQ(countOf("sfx/applause"), 0u);
    EXPECT_EQ(countOf("sfx/cring"), 0u);
    EXPECT_EQ(countOf("sfx/starhit1"), 0u);
    EXPECT_EQ(d->xpLabel->getText(), "5");
    EXPECT_EQ(KovraDB::getUserXP(), 5);
}

// What each count of stars chooses, with a count outside 0..3 kept within.
TEST_F(Results, TheStarsChooseTheRowAndTheAward) {
    const struct {
        int given, awarded, praise;
        const char* animation;
        double inputAt;
    } rows[] = {
        {-2, 0, 0, "ResultSedih", 2.0}, {1, 1, 1, "Idle", 3.5}, {2, 2, 2, "Klik", 5.0}, {7, 3, -1, "ResultSenang", 6.5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.given);
        prepare();
        DialogResultBintang* d = open(r.given, 50, 4);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(KovraDB::getUserXP(), 4 + r.awarded);
        if (r.praise >= 0) {
            EXPECT_EQ(d->praiseImage->getTag(), r.praise);
        }
        EXPECT_EQ(d->girlCharacter->currentAnimation(0), r.animation);
        h().seconds(r.inputAt - kFrame);
        EXPECT_TRUE(d->frozen);
        h().frames(1);
        EXPECT_FALSE(d->frozen);
        EXPECT_EQ(d->xpLabel->getText(), std::to_string(4 + r.awarded));
        EXPECT_TRUE(h().last("music").str("path").ends_with("sfx/theme.ogg"));
    }
}

// Home, Replay and the Back key (as Replay) only once the opening is over: a new quiz of the
// same category after the fade; Home pressed right after counts for nothing.
TEST_F(Results, BackKeyReplaysAfterTheOpeningAndOnlyOnce) {
    DialogResultBintang* d = open(1);
    ASSERT_NE(d, nullptr);
    h().seconds(2.0);
    h().back();
    d->homeButton->activate();
    d->replayButton->activate();
    h().frames(1);
    EXPECT_EQ(countOf("sfx/touch"), 0u) << "ignored during the opening";
    EXPECT_TRUE(leaveTimes().empty());
    h().seconds(1.5);
    h().back();
    d->homeButton->activate();
    EXPECT_EQ(countOf("sfx/touch"), 1u);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0) << "the state returns at once";
    h().seconds(0.5);
    EXPECT_EQ(leaveTimes().size(), 1u);
    EXPECT_EQ(layerClass(), "SceneBermainTebakCepat");
    EXPECT_EQ(CustomVar::ID_LEARN, 2);
    auto* fresh = quiz();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->timeOver);
    EXPECT_EQ(fresh->score, 0);
    EXPECT_EQ(h().findByClass<DialogResultBintang>(), nullptr);
}

TEST_F(Results, HomeLeadsToThePlayChoice) {
    DialogResultBintang* d = open(0);
    ASSERT_NE(d, nullptr);
    h().seconds(2.0);
    const double at = h().time();
    d->homeButton->activate();
    d->replayButton->activate();
    EXPECT_EQ(leaveTimes(), std::vector<double>{at}) << "no interstitial ready, no picture cached: at once";
    h().seconds(0.5);
    expectAtThePlayChoice();
    EXPECT_EQ(countOf("sfx/touch"), 1u);
}

// A cached promotion picture: the page comes first, and the dialog leaves
// 0.25 s after its close callback.
TEST_F(Results, ReplayWaitsForThePromotionPage) {
    cachePromotionPicture();
    DialogResultBintang* d = open(0);
    ASSERT_NE(d, nullptr);
    h().seconds(2.0);
    d->replayButton->activate();
    h().seconds(1.0);
    ASSERT_EQ(h().last("scene").str("op"), "push");
    const double closedAt = h().time();
    h().keyPress(eng::key::Back);
    h().keyRelease(eng::key::Back);
    double replacedAt = -1;
    for (int i = 0; i < 60 && replacedAt < 0; ++i) {
        h().frames(1);
        for (const eng::Record& r : h().journal("scene"))
            if (r.str("op") == "replace") replacedAt = r.t;
    }
    // The fade asked for at the leave applies at the end of that frame.
    EXPECT_NEAR(replacedAt, closedAt + 0.25, 2 * kTol);
    h().seconds(0.5);
    EXPECT_EQ(layerClass(), "SceneBermainTebakCepat");
}

} // namespace
