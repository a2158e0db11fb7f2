// The main menu as the opening leaves it (its strip with all four promotion
// icons cached, characters, buttons and idle loops running, past its
// one-second opening) on a 1366 x 768
// window: the time of one frame's update (a whole director tick) and,
// apart, of each frame's painting into an offscreen software surface while
// the menu ticks between paints (four seconds of its loops a moment).
// Goals: update under 0.5 ms, every frame's painting under 8 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsSide.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/sdl/renderer.h"
#include "game_world.h"
#include "menus/SceneMenu.h"
#include "png_bytes.h"
#include "screen_paint.h"

namespace {

// Everything the splash leaves behind, then a menu run for two seconds.
struct MenuWorld : kvbench::GameWorld {
    MenuWorld() {
        if (!ready) return;   // build 'content' first
        // Four icon pictures as a past run leaves them; the impressions the
        // strip reports go nowhere.
        eng::Config::set(KovraCrossAds::SERVER_SETTING, "http://127.0.0.1:9");
        const std::string icon = kvtest::greyPng(120, 120);
        for (const char* unit : KovraCrossAdsSide::ICON_UNITS) {
            const std::string path = KovraCrossAds::picturePath(unit);
            eng::Files::createFolder(path.substr(0, path.rfind('/')));
            eng::Files::writeBytes(path, icon.data(), icon.size());
        }
        eng::Scene* menu = SceneMenu::scene();
        if (!menu) {
            ready = false;
            return;
        }
        harness.run(menu);
        harness.seconds(2.0);
        ready = KovraCrossAds::isLoaded(KovraCrossAdsSide::ICON_UNITS[3]);
    }
};

void BM_MenuUpdate(benchmark::State& state) {
    MenuWorld world;
    if (!world.ready) {
        state.SkipWithError("no content pack; build the 'content' target first");
        return;
    }
    for (auto _ : state) world.harness.frames(1);
}

void BM_MenuPaintLive(benchmark::State& state) {
    MenuWorld world;
    std::unique_ptr<eng::sdl::SdlRenderer> renderer = eng::sdl::SdlRenderer::createOffscreen({1366, 768});
    if (!world.ready || !renderer) {
        state.SkipWithError(!renderer ? "no offscreen renderer" : "no content pack; build the 'content' target first");
        return;
    }
    int frame = 0;
    kvbench::paintLive(state, *renderer, {[&frame] { frame = 0; }, [&frame] { return ++frame < 240; }});
}

} // namespace

BENCHMARK(BM_MenuUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPaintLive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kvbench::liveMoments());

BENCHMARK_MAIN();
