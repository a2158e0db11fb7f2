// The cost of one frame (a whole director tick) with many nodes, each
// running an eased move, against the 16.7 ms frame budget. Time per
// iteration is the time per frame; per_node shows that it grows
// linearly with the number of nodes.
#include <benchmark/benchmark.h>

#include "eng/actions.h"
#include "eng/director.h"
#include "eng/node.h"
#include "eng/scene.h"

namespace {

using namespace eng;

enum class Load { EasedMove, Bob };

void frames(benchmark::State& state, Load load) {
    const int count = static_cast<int>(state.range(0));
    Director& director = Director::instance();
    director.reset();
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 1000), static_cast<float>(i / 1000));
        scene->addChild(n);
        if (load == Load::EasedMove) {
            // Long enough never to end while measured.
            n->runAction(act::sineInOut(act::moveBy(1e6f, {100, 50})));
        } else {
            // The game's bob: forever up and down, eased.
            n->runAction(act::forever(act::sequence(act::sineInOut(act::moveBy(2.25f, {0, 20})),
                                                    act::sineInOut(act::moveBy(1.75f, {0, -20})))));
        }
    }
    director.runWithScene(scene);
    director.tick();   // settles the autorelease pool of the set-up

    for (auto _ : state) director.tick();

    // Seconds per node and frame (shown with an SI prefix: 25n = 25 ns).
    state.counters["per_node"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    director.reset();
}

void BM_FrameEasedMove(benchmark::State& state) { frames(state, Load::EasedMove); }
void BM_FrameBob(benchmark::State& state) { frames(state, Load::Bob); }

} // namespace

BENCHMARK(BM_FrameEasedMove)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBob)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
