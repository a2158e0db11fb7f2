// The quiz's busiest frames on the shipped content pack, 1366 x 768:
//   - the quiz just after a right answer (four firework emitters, the
//     flying star, the feedback dialog opening),
//   - the results of a three-star game while the stars fly into the badge.
// Update: one whole director tick (goal < 0.5 ms). Paint: one frame painted
// and drawn into an offscreen software surface (goal < 8 ms).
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

    // A quiz 0.05 s after a right answer.
    static void rightAnswer() {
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

void paint(benchmark::State& state, void (*setUp)()) {
    World world;
    auto renderer = sdl::SdlRenderer::createOffscreen(Size(1366, 768));
    if (!world.ready || !renderer) {
        state.SkipWithError(!renderer ? "no offscreen surface" : "no content pack; build the 'content' target first");
        return;
    }
    setUp();
    renderer->drawFrame(Director::instance());   // uploads the sheets and lays out the texts once
    for (auto _ : state) kvbench::paintTimedFrame(*renderer, Director::instance());
}

void BM_QuizFireworksUpdate(benchmark::State& state) { update(state, World::rightAnswer, 10); }
void BM_QuizFireworksPaint(benchmark::State& state) { paint(state, World::rightAnswer); }
void BM_ResultsThreeStarsUpdate(benchmark::State& state) { update(state, World::threeStars, 120); }
void BM_ResultsThreeStarsPaint(benchmark::State& state) {
    paint(state, [] {
        World::threeStars();
        World::ticks(12);   // the first star in the air
    });
}

} // namespace

BENCHMARK(BM_QuizFireworksUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuizFireworksPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsThreeStarsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResultsThreeStarsPaint)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
