// Making questions: what is drawn, shown and spoken, the repeat-voice
// button's windows, and which taps hit a panel.
#include <set>

#include "learn/CultureCatalog.h"
#include "quiz_fixture.h"

using namespace quiztest;

namespace {

class QuizQuestion : public QuizTest {};

const char* const kWords[6] = {"PAKAIAN ADAT", "RUMAH ADAT", "TARIAN", "SENJATA", "ALAT MUSIK", "MAKANAN"};

// Many seeded questions of every category: three different provinces,
// never province 23, the answer among them and never the one before, the
// texts from the catalogue.
TEST_F(QuizQuestion, InvariantsOverManySeededQuestions) {
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        prepare();
        startQuiz(c, 100 + c);
        toFirstQuestion();
        SceneBermainTebakCepat* q = quiz();
        std::set<int> askedOnce;
        for (int i = 0; i < 300; ++i) {
            if (i > 0) q->generateSoal();
            std::set<int> shown;
            for (const QuizSlot& slot : q->slots) {
                const int p = slot.panel->getTag();
                ASSERT_GE(p, 0);
                ASSERT_LE(p, 32);
                ASSERT_NE(p, 23);
                shown.insert(p);
                EXPECT_EQ(slot.picture->getSpriteFrame()->name, CultureCatalog::itemPicture(c, p));
                auto* name = dynamic_cast<eng::Label*>(slot.picture->getChildByName("LABEL"));
                ASSERT_NE(name, nullptr);
                EXPECT_EQ(name->getText(), CultureCatalog::itemName(c, p));
                EXPECT_EQ(slot.picture->getChildrenCount(), 1u) << "the previous name label is gone";
            }
            ASSERT_EQ(shown.size(), 3u);
            EXPECT_TRUE(shown.count(q->answer));
            askedOnce.insert(q->answer);
            EXPECT_EQ(q->questionLabel->getText(),
                      "YANG MANAKAH " + std::string(kWords[c]) + " DAERAH\n" + CustomVar::txtRegion[q->answer] + "?");
        }
        EXPECT_EQ(askedOnce.size(), 32u) << "every province but 23 comes up";
    }
}

TEST_F(QuizQuestion, NeverTheSameAnswerTwiceInARow) {
    startQuiz(5, 11);
    toFirstQuestion();
    int before = quiz()->answer;
    for (int i = 0; i < 500; ++i) {
        quiz()->generateSoal();
        ASSERT_NE(quiz()->answer, before) << i;
        before = quiz()->answer;
    }
}

// The question voice when the question is made, the province's voice after
// the category's delay, the drops of the growing panels.
TEST_F(QuizQuestion, VoicesAndTheProvinceVoiceDelayPerCategory) {
    const struct {
        const char* voice;
        double delay;
    } rows[6] = {
        {"sfx/yang_manakah_pakaian_adat", 2.4},      {"sfx/yang_manakah_rumah_adat", 2.15},
        {"sfx/yang_manakah_tarian_daerah", 2.4},     {"sfx/yang_manakah_senjata_daerah", 2.5},
        {"sfx/yang_manakah_alat_musik_daerah", 2.7}, {"sfx/yang_manakah_makanan_khas_daerah", 3.0},
    };
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        prepare();
        startQuiz(c);
        toFirstQuestion();
        const std::string province = "sfx/propinsi" + std::to_string(quiz()->answer + 1);
        h().seconds(rows[c].delay + 0.2);
        ASSERT_EQ(timesOf(rows[c].voice).size(), 1u);
        EXPECT_NEAR(timesOf(rows[c].voice)[0], kGameStart, kTol);
        ASSERT_EQ(timesOf(province).size(), 1u);
        EXPECT_NEAR(timesOf(province)[0], kGameStart + rows[c].delay, kTol);
        const std::vector<double> drops = timesOf("sfx/drop");
        ASSERT_EQ(drops.size(), 3u);
        for (int n = 0; n < 3; ++n) EXPECT_NEAR(drops[n], kGameStart + 0.15 + 0.1 * n, kTol);
    }
}

// Disabled from a new question until the delay + 1.5 s, for 2 s after each
// use, and from an answer until its follow-up (a right one: until the next
// question opens it).
TEST_F(QuizQuestion, RepeatButtonWindows) {
    startQuiz(1);   // province voice at 2.15 s
    toFirstQuestion();
    eng::MenuItem* repeat = quiz()->repeatButton;
    h().seconds(2.15 + 1.5 - kFrame);
    EXPECT_FALSE(repeat->isEnabled());
    h().frames(1);
    EXPECT_TRUE(repeat->isEnabled());

    const std::string province = "sfx/propinsi" + std::to_string(quiz()->answer + 1);
    repeat->activate();
    EXPECT_EQ(countOf(province), 2u) << "the province again, not the question";
    EXPECT_EQ(countOf("sfx/yang_manakah_rumah_adat"), 1u);
    h().seconds(2.0 - kFrame);
    EXPECT_FALSE(repeat->isEnabled());
    repeat->activate();
    EXPECT_EQ(countOf(province), 2u) << "a disabled button does nothing";
    h().frames(1);
    EXPECT_TRUE(repeat->isEnabled());

    tapSlot(wrongSlot());
    EXPECT_FALSE(repeat->isEnabled());
    h().seconds(1.5 - kFrame);
    EXPECT_FALSE(repeat->isEnabled());
    h().frames(1);
    EXPECT_TRUE(repeat->isEnabled());

    // Used just before a right answer: shut through the next question's
    // voices, open at that question's own time (2.15 + 1.5 after it).
    repeat->activate();
    h().seconds(0.2);
    tapSlot(rightSlot());
    h().seconds(2.0);
    EXPECT_FALSE(repeat->isEnabled()) << "0.5 s into the next question";
    h().seconds(1.5 + 2.15 + 1.5 - 2.0 - 2 * kFrame);
    EXPECT_FALSE(repeat->isEnabled());
    h().frames(3);
    EXPECT_TRUE(repeat->isEnabled());
}

// A wrong answer before the province has been named drops its voice; the
// repeat button names it after the pause. A tap before a panel has begun to
// grow hits nothing.
TEST_F(QuizQuestion, EarlyTapsAndTheDroppedProvinceVoice) {
    startQuiz(5);   // province voice at 3.0 s
    toFirstQuestion();
    h().seconds(0.1);
    tapSlot(2);   // still at scale 0
    h().frames(1);
    EXPECT_EQ(quiz()->score, 0);
    EXPECT_FALSE(quiz()->frozen);
    EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT_MINI), 0u);

    const std::string province = "sfx/propinsi" + std::to_string(quiz()->answer + 1);
    const int question = quiz()->answer;
    h().seconds(0.6);
    tapSlot(wrongSlot());
    EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT_MINI), 1u);
    h().seconds(4.0);
    EXPECT_EQ(countOf(province), 0u);
    EXPECT_EQ(quiz()->answer, question);
    quiz()->repeatButton->activate();
    EXPECT_EQ(countOf(province), 1u);
}

} // namespace
