#pragma once
// One frame of a game screen painted in a benchmark's timed loop. Out of
// line, so an instruction counter can count only these paints
// (callgrind --toggle-collect='*paintTimedFrame*', and --dump-after the
// same for one count per frame), not the ones that upload the pictures.
//
// paintLive measures a busy moment as it is lived: the scene ticks one
// frame between paints (untimed) and every frame's paint is timed, so
// caches meet what really changes from frame to frame. One benchmark
// iteration is one whole moment; its time is the mean paint of its frames,
// and the counters give the median and the worst frame over all moments.
// Register them with ->Iterations(liveMoments()): the number of moments is
// fixed (KV_BENCH_MOMENTS, 3 by default), as a moment's mean frame says
// nothing of how long the moment takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "eng/director.h"
#include "eng/journal.h"
#include "eng/node.h"
#include "eng/particles.h"
#include "eng/scene.h"
#include "eng/sdl/renderer.h"

namespace kvbench {

[[gnu::noinline]] inline void paintTimedFrame(eng::sdl::Renderer& renderer, const eng::Director& director) {
    renderer.drawFrame(director);
}

inline int liveMoments() {
    const char* n = std::getenv("KV_BENCH_MOMENTS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 3;
}

// A moment: `start` sets it up (untimed), `more` says after each tick
// whether its frames go on.
struct Moment {
    std::function<void()> start;
    std::function<bool()> more;
};

// A particle emitter under `node` still emitting (the only time it draws).
inline bool emitting(const eng::Node* node) {
    if (!node) return false;
    if (auto* e = dynamic_cast<const eng::ParticleEmitter*>(node); e && e->isActive()) return true;
    for (const eng::Node* child : node->getChildren())
        if (emitting(child)) return true;
    return false;
}

inline bool runningSceneEmits() { return emitting(eng::Director::instance().getRunningScene()); }

inline void paintLive(benchmark::State& state, eng::sdl::Renderer& renderer, const Moment& moment) {
    eng::Director& director = eng::Director::instance();
    auto tick = [&director] {
        director.tick();
        eng::Journal::instance().clear();   // what the trace would write out
    };
    // A first moment painted untimed: its pictures and texts become
    // textures once, as on a device.
    moment.start();
    renderer.drawFrame(director);
    do {
        tick();
        renderer.drawFrame(director);
    } while (moment.more());

    std::vector<double> ms;
    int moments = 0;
    for (auto _ : state) {
        moment.start();
        double sum = 0;
        int frames = 0;
        do {
            tick();
            const auto t0 = std::chrono::steady_clock::now();
            paintTimedFrame(renderer, director);
            const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            ms.push_back(t);
            sum += t;
            ++frames;
        } while (moment.more());
        state.SetIterationTime(sum / frames / 1000.0);
        ++moments;
    }
    if (ms.empty()) return;
    std::vector<double> sorted = ms;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["frames"] = static_cast<double>(ms.size()) / moments;   // per moment
}

} // namespace kvbench
