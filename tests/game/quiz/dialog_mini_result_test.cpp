// The answer feedback pop-up: what it shows and says for a right and a
// wrong answer, its self-close, and the input it keeps from the scene.
#include <set>

#include "eng/random.h"
#include "eng/skel/skeleton_node.h"
#include "eng/touch.h"
#include "quiz/DialogMiniResult.h"
#include "quiz_dialog_host.h"
#include "quiz_fixture.h"

using namespace quiztest;

namespace {

class MiniResult : public QuizTest {
protected:
    DialogMiniResult* open(bool wrong) {
        if (!host_) start(Host::scene(&host_));
        KovraGUI::RESULT_MINI_WRONG = wrong;
        KovraGUI::showDialog(host_, KovraGUI::DIALOG_RESULT_MINI, true, false);
        return dynamic_cast<DialogMiniResult*>(KovraGUI::_currDialog);
    }

    static std::string animationOf(eng::skel::SkeletonNode* n) { return n->currentAnimation(0); }

    Host* host_ = nullptr;
};

TEST_F(MiniResult, WrongAnswerShowsTryAgainWithSighs) {
    DialogMiniResult* d = open(true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->praiseImage->getTag(), 0);
    EXPECT_EQ(d->praiseImage->getSpriteFrame()->name, "DialogResultBintang/AyoCobaLagi.png");
    EXPECT_EQ(d->praiseImage->getParent(), d->resultPanel);
    for (auto* chara : {d->boyCharacter, d->girlCharacter}) {
        EXPECT_EQ(animationOf(chara), "ResultSalah");
        EXPECT_EQ(chara->getName(), "Idle");
    }
    h().seconds(0.2);
    ASSERT_EQ(timesOf("sfx/result_0").size(), 1u);
    EXPECT_NEAR(timesOf("sfx/result_0")[0], 0.15, kTol);
}

TEST_F(MiniResult, RightAnswerPraisesOneToFourDrawnFromTheSharedEngine) {
    eng::Random::seed(5);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        DialogMiniResult* d = open(false);
        ASSERT_NE(d, nullptr);
        const int k = d->praiseImage->getTag();
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 4);
        EXPECT_EQ(animationOf(d->boyCharacter), "ResultBenar");
        seen.insert(k);
        h().seconds(0.2);
        EXPECT_EQ(sounds().back().first, "sfx/result_" + std::to_string(k));
    }
    EXPECT_EQ(seen.size(), 4u);
}

// Open for 1.5 s, closing for 0.15 s; every touch meanwhile stays in the
// dialog, and keys (Back too) change nothing.
TEST_F(MiniResult, ClosesItselfAndSwallowsInputMeanwhile) {
    DialogMiniResult* d = open(false);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 10; ++i) {
        h().tap(512, 384);
        h().tap(100, 700);
        h().back();
        h().frames(9);
    }
    EXPECT_EQ(host_->touches, 0);
    h().frames(6);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_RESULT_MINI);   // 1.6 s: fading out
    double closedAt = -1;
    for (const eng::Record& r : h().journal("dialog"))
        if (r.str("op") == "close") closedAt = r.t;
    EXPECT_NEAR(closedAt, 1.5, kTol);
    h().frames(3);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(h().findByClass<DialogMiniResult>(), nullptr);
    h().tap(512, 384);
    EXPECT_EQ(host_->touches, 1);
}

} // namespace
