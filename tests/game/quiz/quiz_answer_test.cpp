// Answering: the score, the effects and sounds, the feedback dialog and
// what comes after a right and a wrong answer.
#include "eng/particles.h"
#include "quiz_fixture.h"

using namespace quiztest;

namespace {

class QuizAnswer : public QuizTest {
protected:
    void SetUp() override {
        QuizTest::SetUp();
        startQuiz(1, 21);
        toFirstQuestion();
        toPanelsGrown();
    }

    // The floating "+10" / "-2" labels on the score.
    std::vector<std::string> floating() const {
        std::vector<std::string> out;
        for (eng::Node* n : quiz()->scoreLabel->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l->getText());
        return out;
    }

    std::vector<eng::ParticleEmitter*> emitters() const { return h().findAllByClass<eng::ParticleEmitter>(); }
};

TEST_F(QuizAnswer, RightAnswerScoresTenWithFireworksAndANewQuestionLater) {
    const int slot = rightSlot();
    const eng::Vec2 panelAt = quiz()->slots[slot].panel->getPosition();
    const int before = quiz()->answer;
    const double at = h().time();
    tapSlot(slot);
    EXPECT_EQ(quiz()->score, 10);
    EXPECT_TRUE(quiz()->frozen);
    EXPECT_FALSE(KovraGUI::RESULT_MINI_WRONG);
    EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT_MINI), 1u);
    EXPECT_EQ(soundsSince(at), (std::vector<std::string>{"sfx/ui_dialog", "sfx/cring"}));

    const std::vector<eng::ParticleEmitter*> fw = emitters();
    ASSERT_EQ(fw.size(), 4u);
    for (size_t k = 0; k < fw.size(); ++k) {
        eng::ParticleEmitter* e = fw[k];
        EXPECT_EQ(e->getParent(), quiz());
        EXPECT_EQ(e->getPosition(), panelAt);
        EXPECT_EQ(e->getPosVar(), eng::Vec2(40, 40));
        EXPECT_EQ(e->getTotalParticles(), 250);
        EXPECT_FLOAT_EQ(e->getScale(), 2.5f);
        EXPECT_FLOAT_EQ(e->getDuration(), 0.25f);
        EXPECT_FLOAT_EQ(e->getSpeed(), 70);
        EXPECT_EQ(e->getGravity(), eng::Vec2(10, -190));
        EXPECT_TRUE(e->getTexture()->path.ends_with("particles/Partikel" + std::to_string(k + 1) + ".png"))
            << e->getTexture()->path;
    }

    h().seconds(0.65 - kFrame);
    EXPECT_EQ(scoreText(), "0000");
    h().frames(1);
    EXPECT_EQ(scoreText(), "0010");
    EXPECT_EQ(floating(), std::vector<std::string>{"+10"});

    h().seconds(1.5 - 0.65 - kFrame);
    EXPECT_EQ(quiz()->answer, before);
    EXPECT_TRUE(quiz()->frozen);
    h().frames(1);
    EXPECT_FALSE(quiz()->frozen);
    EXPECT_NE(quiz()->answer, before) << "a new question";
    EXPECT_EQ(emitters().size(), 4u) << "spent emitters stay until the scene ends";
    EXPECT_TRUE(floating().empty());
}

// -2, never below 0: from 0 the score flashes red and no "-2" shows; from
// 2 it drops to 0 with a "-2". The same question stays.
TEST_F(QuizAnswer, WrongAnswerTakesTwoNeverBelowZero) {
    const struct {
        int from;
        const char* shown;
        bool minusLabel;
    } cases[] = {{0, "0000", false}, {2, "0000", true}, {14, "0012", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        quiz()->score = c.from;
        const int question = quiz()->answer;
        const std::vector<int> tags = {quiz()->slots[0].panel->getTag(), quiz()->slots[1].panel->getTag(),
                                       quiz()->slots[2].panel->getTag()};
        const double at = h().time();
        tapSlot(wrongSlot());
        EXPECT_EQ(scoreText(), c.shown) << "shown at once";
        EXPECT_EQ(floating(), c.minusLabel ? std::vector<std::string>{"-2"} : std::vector<std::string>{});
        if (!c.minusLabel) {
            EXPECT_EQ(quiz()->scoreLabel->getColor(), eng::Color3B(255, 0, 0));
            EXPECT_FLOAT_EQ(quiz()->scoreLabel->getScale(), 1.1f);
        }
        EXPECT_TRUE(KovraGUI::RESULT_MINI_WRONG);
        EXPECT_EQ(soundsSince(at), (std::vector<std::string>{"sfx/ui_dialog", "sfx/o_o", "sfx/fail2"}));
        h().seconds(1.5);
        EXPECT_FALSE(quiz()->frozen);
        EXPECT_EQ(quiz()->scoreLabel->getColor(), eng::Color3B(255, 255, 255));
        EXPECT_EQ(quiz()->answer, question);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(quiz()->slots[n].panel->getTag(), tags[n]);
            EXPECT_FLOAT_EQ(quiz()->slots[n].panel->getScale(), 0.45f);
            EXPECT_TRUE(quiz()->slots[n].panel->isVisible());
        }
        h().seconds(0.5);   // the feedback dialog is gone
    }
}

// A second finger that went down while input was open and comes up during
// the answer scores nothing.
TEST_F(QuizAnswer, ASecondFingerCannotScoreTwice) {
    const eng::Rect r = kvtest::Harness::worldBox(quiz()->slots[rightSlot()].panel);
    h().touchDown(1, r.midX(), r.midY());
    h().touchDown(2, r.midX() + 5, r.midY());
    h().touchUp(1, r.midX(), r.midY());
    h().touchUp(2, r.midX() + 5, r.midY());
    h().seconds(0.8);
    EXPECT_EQ(quiz()->score, 10);
    EXPECT_EQ(opened(KovraGUI::DIALOG_RESULT_MINI), 1u);
    EXPECT_EQ(scoreText(), "0010");
}

} // namespace
