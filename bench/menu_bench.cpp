// The main menu as the opening leaves it (its strip with all four promotion
// icons cached, characters, buttons and idle loops running, past its
// one-second opening) on a 1366 x 768
// window: the time of one frame's update (a whole director tick) and,
// apart, of one frame's painting into an offscreen software surface.
// Goals: update under 0.5 ms, painting under 8 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsSide.h"
#include "core/GlobalVar.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/sdl/renderer.h"
#include "screen_paint.h"
#include "eng/settings.h"
#include "harness.h"
#include "png_bytes.h"
#include "menus/SceneMenu.h"
#include "temp_dir.h"

namespace {

// Everything the splash leaves behind, then a menu run for two seconds.
struct MenuWorld {
    kvtest::TempDir data;
    kvtest::Harness harness{{1366, 768}};
    bool ready = false;

    MenuWorld() {
        eng::Config::reset();
        eng::Files::setAssetsRoot(std::string(KV_BINARY_DIR) + "/assets/");
        eng::Files::setWritablePath(data.path() + "/");
        eng::Settings::open();
        eng::AudioEngine::reset();
        eng::FrameCache::clear();
        GlobalVar::winSize = {1366, 768};
        GlobalVar::relativeSize = {171, 0};
        KovraUserData::init();
        // Four icon pictures as a past run leaves them; the impressions the
        // strip reports go nowhere.
        eng::Config::set(KovraCrossAds::SERVER_SETTING, "http://127.0.0.1:9");
        const std::string icon = kvtest::greyPng(120, 120);
        for (const char* unit : KovraCrossAdsSide::ICON_UNITS) {
            const std::string path = KovraCrossAds::picturePath(unit);
            eng::Files::createFolder(path.substr(0, path.rfind('/')));
            eng::Files::writeBytes(path, icon.data(), icon.size());
        }
        KovraRes::respath = std::string(KV_BINARY_DIR) + "/content/Resources/";
        if (!eng::Files::exists(KovraRes::respath + "tpack/Pelvaroka-0.plist")) return;   // build 'content' first
        for (int i = 0; i < 6; ++i) KovraRes::loadTexturePack("Pelvaroka-" + std::to_string(i));
        for (const char* s : {"CharaCowok", "CharaCewek"}) KovraRes::preloadSkeletonData(s, s, 1.0f);
        eng::Scene* menu = SceneMenu::scene();
        if (!menu) return;
        harness.run(menu);
        harness.seconds(2.0);
        ready = KovraCrossAds::isLoaded(KovraCrossAdsSide::ICON_UNITS[3]);
    }
    ~MenuWorld() { eng::Settings::close(); }
};

void BM_MenuUpdate(benchmark::State& state) {
    MenuWorld world;
    if (!world.ready) {
        state.SkipWithError("no content pack; build the 'content' target first");
        return;
    }
    for (auto _ : state) world.harness.frames(1);
}

void BM_MenuPaint(benchmark::State& state) {
    MenuWorld world;
    std::unique_ptr<eng::sdl::SdlRenderer> renderer = eng::sdl::SdlRenderer::createOffscreen({1366, 768});
    if (!world.ready || !renderer) {
        state.SkipWithError(!renderer ? "no offscreen renderer" : "no content pack; build the 'content' target first");
        return;
    }
    renderer->drawFrame(eng::Director::instance());   // textures uploaded once, as on a device
    for (auto _ : state) kvbench::paintTimedFrame(*renderer, eng::Director::instance());
}

} // namespace

BENCHMARK(BM_MenuUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPaint)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
