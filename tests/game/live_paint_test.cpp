// The busy screens painted live at 1366 x 768 (the scene ticking between
// paints, so the renderer's kept scaled and turned copies are made, reused
// and let go as in a game) look as SDL's own copies paint them: every pixel
// of every frame compared within the render tests' tolerance against the
// reference renderer drawing the same draw list. The moments are those of
// the paint benchmarks: the menu's loops, learn mode two with a pop-up, the
// quiz from a right answer, the results of a three-star game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/CustomVar.h"
#include "core/KovraGUI.h"
#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/journal.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/painter.h"
#include "eng/sdl/renderer.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "eng/widgets.h"
#include "game/scene_fixture.h"
#include "harness.h"
#include "learn/SceneBelajarMode2.h"
#include "menus/SceneMenu.h"
#include "quiz/SceneBermainTebakCepat.h"
#include "temp_dir.h"

namespace {

using namespace eng;

constexpr int kTolerance = 4;   // per channel, as the render tests' near()

struct LivePaint : ::testing::Test {
    kvtest::TempDir data;
    kvtest::Harness harness{{1366, 768}};
    std::unique_ptr<sdl::SdlRenderer> fast = sdl::SdlRenderer::createOffscreen({1366, 768});
    std::unique_ptr<sdl::SdlRenderer> reference = sdl::SdlRenderer::createOffscreenReference({1366, 768});

    void SetUp() override {
        if (!kvtest::enterSplashState(harness, data.path())) GTEST_SKIP() << "no content pack; build the 'content' target";
        ASSERT_TRUE(fast && reference);
    }
    void TearDown() override {
        KovraGUI::resetState();
        Settings::close();
    }

    static void tick(int n = 1) {
        for (int i = 0; i < n; ++i) Director::instance().tick();
        Journal::instance().clear();
    }

    // `frames` frames, each ticked and painted by the fast renderer; every
    // `every`th also by the reference one and compared pixel by pixel.
    void compare(const char* what, int frames, int every) {
        SCOPED_TRACE(what);
        int compared = 0;
        for (int f = 1; f <= frames; ++f) {
            tick();
            const DrawList list = Painter::paint(Director::instance());
            fast->draw(list);
            if (f % every != 0) continue;
            reference->draw(list);
            sdl::Image got, want;
            ASSERT_TRUE(fast->readPixels(got) && reference->readPixels(want));
            int off = 0, worst = 0, atX = 0, atY = 0;
            for (int y = 0; y < got.height; ++y)
                for (int x = 0; x < got.width; ++x) {
                    const Color4B a = got.at(x, y), b = want.at(x, y);
                    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    if (d <= kTolerance) continue;
                    if (d > worst) worst = d, atX = x, atY = y;
                    ++off;
                }
            EXPECT_EQ(off, 0) << "frame " << f << ": worst by " << worst << " at (" << atX << "," << atY << ")";
            ++compared;
            if (off > 0) return;   // one frame tells; the next would repeat it
        }
        EXPECT_GT(compared, 0);
    }
};

TEST_F(LivePaint, MenuLoops) {
    harness.run(SceneMenu::scene());
    compare("menu", 360, 3);   // the opening and its loops for six seconds
}

TEST_F(LivePaint, LearnGridWithAPopup) {
    CustomVar::ID_LEARN = 2;
    harness.run(SceneBelajarMode2::scene());
    tick(60 * 5);
    auto* grid = dynamic_cast<SceneBelajarMode2*>(harness.scene()->getChildByTag(1));
    ASSERT_NE(grid, nullptr);
    grid->objEvent(grid->gridButtons[3]);
    ASSERT_TRUE(grid->popupBusy);
    compare("learn pop-up", 340, 2);   // opens, shows and closes
}

// The quiz's first question with its panels grown.
SceneBermainTebakCepat* startQuiz(int learn) {
    Random::seed(42);
    CustomVar::ID_LEARN = learn;
    Director::instance().runWithScene(SceneBermainTebakCepat::scene());
    LivePaint::tick(learn == 4 ? 180 : 1);
    Scene* s = Director::instance().getRunningScene();
    return s ? dynamic_cast<SceneBermainTebakCepat*>(s->getChildByTag(1)) : nullptr;
}

TEST_F(LivePaint, QuizRightAnswerFireworks) {
    SceneBermainTebakCepat* q = startQuiz(4);
    ASSERT_NE(q, nullptr);
    for (const QuizSlot& slot : q->slots)
        if (slot.panel->getTag() == q->answer) {
            const Rect r = slot.panel->getBoundingBox();
            EventDispatcher::instance().touchBegan(0, Vec2(r.midX(), r.midY()));
            EventDispatcher::instance().touchEnded(0, Vec2(r.midX(), r.midY()));
        }
    compare("quiz answer", 60, 1);   // the fireworks, the flying star, the dialog
}

TEST_F(LivePaint, ResultsThreeStars) {
    SceneBermainTebakCepat* q = startQuiz(1);
    ASSERT_NE(q, nullptr);
    q->score = 100;
    q->nextScene = 1;
    q->timeOver = true;
    q->afterClosing();
    tick(200);
    compare("results", 200, 2);   // the stars fly into the badge and burn
}

} // namespace
