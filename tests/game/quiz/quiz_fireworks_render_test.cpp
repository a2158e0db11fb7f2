// The fireworks of a right answer as the runner draws them: a 1366 x 768
// offscreen screenshot a moment after the tap, against the same frame with
// the emitters hidden. The screenshot is kept in the build tree
// (shots/quiz-fireworks.png) for a look.
#include <cstdlib>
#include <filesystem>

#include "eng/particles.h"
#include "eng/sdl/renderer.h"
#include "quiz_fixture.h"

using namespace quiztest;

namespace {

class QuizFireworks : public QuizTest {};

TEST_F(QuizFireworks, ARightAnswerDrawsThemAroundThePanel) {
    prepare({1366, 768});
    auto renderer = eng::sdl::SdlRenderer::createOffscreen({1366, 768});
    ASSERT_NE(renderer, nullptr);
    startQuiz(4, 9);
    toFirstQuestion();
    toPanelsGrown();
    const int slot = rightSlot();
    const eng::Vec2 panelAt = quiz()->slots[slot].panel->getPosition();
    tapSlot(slot);
    h().seconds(0.1);

    const std::vector<eng::ParticleEmitter*> emitters = h().findAllByClass<eng::ParticleEmitter>();
    ASSERT_EQ(emitters.size(), 4u);
    // Under the feedback dialog's dimming backdrop, as the child sees them.
    ASSERT_NE(KovraGUI::_currDialog, nullptr);

    eng::sdl::Image with, without;
    renderer->drawFrame(h().director());
    ASSERT_TRUE(renderer->readPixels(with));
    const std::string shots = std::string(KV_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(eng::sdl::writePng(shots + "/quiz-fireworks.png", with));
    for (eng::ParticleEmitter* e : emitters) e->setVisible(false);
    renderer->drawFrame(h().director());
    ASSERT_TRUE(renderer->readPixels(without));

    ASSERT_EQ(with.width, 1366);
    int changed = 0, far = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const eng::Color4B a = with.at(x, y), b = without.at(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) continue;
            ++changed;
            // Design and pixels agree on this screen; y runs down in the picture.
            const float dx = x - panelAt.x, dy = (768 - y) - panelAt.y;
            if (dx * dx + dy * dy > 450.0f * 450.0f) ++far;
        }
    EXPECT_GT(changed, 300) << "the dots of four emitters";
    EXPECT_EQ(far, 0) << "every dot near the tapped panel";
}

} // namespace
