// Learn mode two with its grid of 33 pictures and a pop-up on screen, at
// 1366 x 768: the time of one frame's update (a director tick) against a
// 0.5 ms goal, and separately the time of painting one frame into an
// offscreen software surface against an 8 ms goal. Needs the content pack
// of the build (build the 'content' target first).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraRes.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/main_queue.h"
#include "eng/scene.h"
#include "eng/sdl/renderer.h"
#include "screen_paint.h"
#include "eng/settings.h"
#include "eng/view.h"
#include "eng/widgets.h"
#include "learn/SceneBelajarMode2.h"

namespace {

using namespace eng;

constexpr Size kScreen{1366, 768};

// The screen as the game sets it up, with the content pack loaded and
// learn mode two of the dances past its opening.
SceneBelajarMode2* openGrid() {
    Director& director = Director::instance();
    director.reset();
    MainQueue::markMainThread();
    auto* view = new View("bench", kScreen);
    view->setDesignResolutionSize(kScreen.width, kScreen.height, ResolutionPolicy::FixedHeight);
    director.setView(view);
    director.setAnimationInterval(1.0 / 60.0);

    Config::reset();
    Files::setAssetsRoot(std::string(KV_BINARY_DIR) + "/assets/");
    Files::setWritablePath(std::string(KV_BINARY_DIR) + "/bench-data/");
    Settings::open();
    AudioEngine::reset();
    KovraRes::respath = std::string(KV_BINARY_DIR) + "/content/Resources/";
    if (!Files::exists(KovraRes::respath + "tpack/Pelvaroka-0.plist")) return nullptr;
    for (int i = 0; i < 6; ++i) KovraRes::loadTexturePack("Pelvaroka-" + std::to_string(i));
    const Size win = director.getWinSize();
    GlobalVar::winSize = Vec2(win.width, win.height);
    GlobalVar::relativeSize = Vec2((win.width - 1024.0f) * 0.5f, (win.height - 768.0f) * 0.5f);
    CustomVar::initData();
    CustomVar::ID_LEARN = 2;

    Scene* scene = SceneBelajarMode2::scene();
    if (!scene) return nullptr;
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
    SceneBelajarMode2* grid = openGrid();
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
    director.reset();
}

void BM_LearnGridPaint(benchmark::State& state) {
    SceneBelajarMode2* grid = openGrid();
    std::unique_ptr<sdl::SdlRenderer> renderer = sdl::SdlRenderer::createOffscreen(kScreen);
    if (!grid || !renderer) {
        state.SkipWithError("no content pack, scene or offscreen surface");
        return;
    }
    int next = 0;
    Director& director = Director::instance();
    keepPopup(grid, next);
    for (int i = 0; i < 45; ++i) director.tick();   // the pop-up fully open
    renderer->drawFrame(director);                   // the sheets become surfaces once
    for (auto _ : state) kvbench::paintTimedFrame(*renderer, director);
    director.reset();
}

} // namespace

BENCHMARK(BM_LearnGridUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LearnGridPaint)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
