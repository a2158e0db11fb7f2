// The quiz's busiest frames on the shipped content pack, 1366 x 768:
//   - the quiz just after a right answer (four firework emitters, the
//     flying star, the feedback dialog opening),
//   - the results of a three-star game while the stars fly into the badge.
// Update: one whole director tick (goal < 0.5 ms). Paint: every frame of
// the moment, the scene ticking between paints, painted and drawn into an
// offscreen software surface (goal < 8 ms each): for the quiz from the
// answer until the fireworks are gone (half a second at least), for the results while the stars fly
// and their fireworks burn.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CustomVar.h"
#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/journal.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/sdl/renderer.h"
#include "eng/sprite.h"
#include "game_world.h"
#include "quiz/SceneBermainTebakCepat.h"
#include "screen_paint.h"

namespace {

using namespace eng;

// The process as the splash leaves it, and the two moments measured.
struct World : kvbench::GameWorld {
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) Director::instance().tick();
        Journal::instance().clear();   // what the trace would write out
    }

    static SceneBermainTebakCepat* quiz() {
        Scene* s = Director::instance().getRunningScene();
        return s ? dynamic_cast<SceneBermainTebakCepat*>(s->getChildByTag(1)) : nullptr;
    }

    // A quiz the moment a right answer is touched.
    static void answer() {
        Random::seed(42);
        CustomVar::ID_LEARN = 4;
        Director::instance().runWithScene(SceneBermainTebakCepat::scene());
        ticks(180);   // the first question's panels have grown
        SceneBermainTebakCepat* q = quiz();
        for (const QuizSlot& slot : q->slots)
            if (slot.panel->getTag() == q->answer) {
                const Rect r = slot.panel->getBoundingBox();
                EventDispatcher::instance().touchBegan(0, Vec2(r.midX(), r.midY()));
                EventDispatcher::instance().touchEnded(0, Vec2(r.midX(), r.midY()));
            }
    }

    // A quiz 0.05 s after a right answer.
    static void rightAnswer() {
        answer();
        ticks(3);
    }

    // The results of a three-star game, the first star about to fly.
    static void threeStars() {
        Random::seed(42);
        CustomVar::ID_LEARN = 1;
        Director::instance().runWithScene(SceneBermainTebakCepat::scene());
        ticks(1);
        SceneBermainTebakCepat* q = quiz();
        q->score = 100;
        q->nextScene = 1;
        q->timeOver = true;
        q->afterClosing();   // the hand-over at time over
        ticks(228);          // 3.8 s
    }
};

// Frames measured per set-up, so every frame measured is one of the scene
// asked for (the fireworks emit for 0.25 s; the stars fly from 3.8 to 5.8 s).
void update(benchmark::State& state, void (*setUp)(), int cycle) {
    World world;
    if (!world.ready) {
        state.SkipWithError("no content pack; build the 'content' target first");
        return;
    }
    int frame = cycle;
    for (auto _ : state) {
        if (frame == cycle) {
            state.PauseTiming();
            setUp();
            frame = 0;
            state.ResumeTiming();
        }
        Director::instance().tick();
        ++frame;
    }
}

void paintLive(benchmark::State& state, const kvbench::Moment& moment) {
    World world;
    auto renderer = sdl::SdlRenderer::createOffscreen(Size(1366, 768));
    if (!world.ready || !renderer) {
        state.SkipWithError(!renderer ? "no offscreen surface" : "no content pack; build the 'content' target first");
        return;
    }
    kvbench::paintLive(state, *renderer, moment);
}

void BM_QuizFireworksUpdate(benchmark::State& state) { update(state, World::rightAnswer, 10); }
void BM_QuizFireworksPaintLive(benchmark::State& state) {
    // At least half a second: the fireworks, the flying star and the
    // feedback dialog's opening all fall in it.
    int frame = 0;
    paintLive(state, {[&frame] {
                          World::answer();
                          frame = 0;
                      },
                      [&frame] { return ++frame < 30 || kvbench::runningSceneEmits(); }});
}
void BM_ResultsThreeStarsUpdate(benchmark::State& state) { update(state, World::threeStars, 120); }
void BM_ResultsThreeStarsPaintLive(benchmark::State& state) {
    int frame = 0;
    paintLive(state, {[&frame] {
                          World::threeStars();
                          frame = 0;
                      },
                      [&frame] { return ++frame < 120 || kvbench::runningSceneEmits(); }});   // to 5.8 s and on
}

} // namespace

BENCHMARK(BM_QuizFireworksUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuizFireworksPaintLive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kvbench::liveMoments());
BENCHMARK(BM_ResultsThreeStarsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResultsThreeStarsPaintLive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kvbench::liveMoments());

BENCHMARK_MAIN();
