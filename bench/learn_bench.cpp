// Learn mode two with its grid of 33 pictures and a pop-up on screen, at
// 1366 x 768: the time of one frame's update (a director tick) against a
// 0.5 ms goal, and separately the painting of every frame of a pop-up's
// life (it opens, shows and closes while the scene ticks between paints)
// into an offscreen software surface against an 8 ms goal. Needs the
// content pack of the build (build the 'content' target first).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CustomVar.h"
#include "eng/director.h"
#include "eng/scene.h"
#include "eng/sdl/renderer.h"
#include "eng/widgets.h"
#include "game_world.h"
#include "learn/SceneBelajarMode2.h"
#include "screen_paint.h"

namespace {

using namespace eng;

constexpr Size kScreen{1366, 768};

// Learn mode two of the dances past its opening, on the process as the
// splash leaves it; null without the content pack or the scene.
SceneBelajarMode2* openGrid(const kvbench::GameWorld& world) {
    if (!world.ready) return nullptr;
    CustomVar::ID_LEARN = 2;
    Scene* scene = SceneBelajarMode2::scene();
    if (!scene) return nullptr;
    Director& director = Director::instance();
    director.runWithScene(scene);
    for (int i = 0; i < 60 * 5; ++i) director.tick();   // the opening and the pop-in of the grid
    return dynamic_cast<SceneBelajarMode2*>(scene->getChildByTag(1));
}

// Keeps a pop-up on screen, walking the grid.
void keepPopup(SceneBelajarMode2* grid, int& next) {
    if (grid->popupBusy) return;
    grid->objEvent(grid->gridButtons[static_cast<size_t>(next)]);
    next = (next + 1) % static_cast<int>(grid->gridButtons.size());
}

void BM_LearnGridUpdate(benchmark::State& state) {
    kvbench::GameWorld world;
    SceneBelajarMode2* grid = openGrid(world);
    if (!grid) {
        state.SkipWithError("no content pack or no scene");
        return;
    }
    int next = 0;
    Director& director = Director::instance();
    const int64_t first = director.frame();
    for (auto _ : state) {
        if (!grid->popupBusy) {
            state.PauseTiming();
            keepPopup(grid, next);
            state.ResumeTiming();
        }
        director.tick();
    }
    // Every iteration ran a frame.
    if (director.frame() - first != static_cast<int64_t>(state.iterations())) state.SkipWithError("frames were skipped");
}

void BM_LearnGridPaintLive(benchmark::State& state) {
    kvbench::GameWorld world;
    SceneBelajarMode2* grid = openGrid(world);
    std::unique_ptr<sdl::SdlRenderer> renderer = sdl::SdlRenderer::createOffscreen(kScreen);
    if (!grid || !renderer) {
        state.SkipWithError("no content pack, scene or offscreen surface");
        return;
    }
    int next = 0;
    kvbench::paintLive(state, *renderer, {[&] { keepPopup(grid, next); }, [grid] { return grid->popupBusy; }});
}

} // namespace

BENCHMARK(BM_LearnGridUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LearnGridPaintLive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kvbench::liveMoments());

BENCHMARK_MAIN();
