// A whole game of every category with a fixed seed, tapping panels as a
// child would (right and wrong answers both), through the results and
// Replay into a new game: nothing the screens ask for is missing.
#include "core/GlobalVar.h"
#include "core/KovraDB.h"
#include "game/quiz_helpers.h"
#include "quiz/DialogResultBintang.h"
#include "quiz_fixture.h"

using namespace quiztest;

namespace {

class QuizTour : public QuizTest {};

TEST_F(QuizTour, EveryCategoryThroughTheResultsAndReplay) {
    eng::Random::seed(20240607);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        CustomVar::ID_LEARN = c;
        start(SceneBermainTebakCepat::scene());
        const int xpBefore = KovraDB::getUserXP();
        int rights = 0, wrongs = 0, answers = 0;
        const double until = h().time() + 70;
        while (!h().findByClass<DialogResultBintang>() && h().time() < until) {
            h().frames(1);
            const int slot = kvtest::quiz::childsTap(quiz(), answers);
            if (slot < 0) continue;
            (slot == rightSlot() ? rights : wrongs) += 1;
            tapSlot(slot);
        }
        auto* results = h().findByClass<DialogResultBintang>();
        ASSERT_NE(results, nullptr);
        EXPECT_GT(rights, 0);
        EXPECT_GT(wrongs, 0);
        EXPECT_EQ(GlobalVar::resultsScore, quiz()->score);
        EXPECT_EQ(KovraDB::getUserXP(), xpBefore + GlobalVar::resultsStar);

        h().seconds(7.0);   // past the longest opening
        h().back();         // Replay
        h().seconds(0.5);
        ASSERT_EQ(layerClass(), "SceneBermainTebakCepat");
        EXPECT_EQ(quiz()->score, 0);
        h().seconds(kGameStart + 0.7);
        EXPECT_TRUE(kvtest::quiz::answerable(quiz())) << "the new game is under way";
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
    }
}

} // namespace
