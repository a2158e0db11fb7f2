// The quiz's busiest frames on the shipped content pack, 1366 x 768:
//   - the quiz just after a right answer (four firework emitters, the
//     flying star, the feedback dialog opening),
//   - the results of a three-star game while the stars fly into the badge.
// Update: one whole director tick (goal < 0.5 ms). Paint: one frame painted
// and drawn into an offscreen software surface (goal < 8 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/sdl/renderer.h"
#include "screen_paint.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "eng/texture_cache.h"
#include "eng/view.h"
#include "quiz/SceneBermainTebakCepat.h"

namespace {

using namespace eng;

// The process as the splash leaves it, on a scratch writable folder.
struct World {
    World() {
        Director& d = Director::instance();
        d.reset();
        MainQueue::markMainThread();
        auto* view = new View("bench", Size(1366, 768));
        view->setDesignResolutionSize(1366, 768, ResolutionPolicy::FixedHeight);
        d.setView(view);
        d.setAnimationInterval(1.0 / 60.0);
        char dir[] = "/tmp/quiz_bench_XXXXXX";
        data = mkdtemp(dir) ? std::string(dir) + "/" : "/tmp/";
        Config::reset();
        Files::setAssetsRoot(std::string(KV_BINARY_DIR) + "/assets/");
        Files::setWritablePath(data);
        Settings::open();
        AudioEngine::reset();
        FrameCache::clear();
        TextureCache::clear();
        KovraUserData::init();
        CustomVar::txtRegion.clear();
        CustomVar::initData();
        GlobalVar::winSize = Vec2(1366, 768);
        GlobalVar::relativeSize = Vec2((1366 - 1024) * 0.5f, 0);
        KovraRes::respath = std::string(KV_BINARY_DIR) + "/content/Resources/";
        for (int i = 0; i < 6; ++i) KovraRes::loadTexturePack("Pelvaroka-" + std::to_string(i));
        for (const char* s : {"CharaCowok", "CharaCewek"}) KovraRes::preloadSkeletonData(s, s, 1.0f);
    }
    ~World() {
        Director::instance().reset();
        KovraGUI::resetState();
        Settings::close();
        std::filesystem::remove_all(data);
    }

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

    std::string data;
};

// Frames measured per set-up, so every frame measured is one of the scene
// asked for (the fireworks emit for 0.25 s; the stars fly from 3.8 to 5.8 s).
void update(benchmark::State& state, void (*setUp)(), int cycle) {
    World world;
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
    if (!renderer) {
        state.SkipWithError("no offscreen surface");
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
