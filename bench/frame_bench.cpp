// The cost of one frame (a whole director tick) with many nodes, each
// running an eased move, against the 16.7 ms frame budget. Time per
// iteration is the time per frame; per_node shows how it grows with the
// number of nodes. BM_FrameMemoryFloor is the eased move's memory traffic
// alone, for what the caches leave possible at each count; on a shared
// machine compare counts over shuffled repetitions (scripts/bench-frame.sh).
//
// Every load moves every node in every frame, and each benchmark checks
// that it did: a tween so long that its step per frame is below a float's
// resolution would leave the positions as they are and measure less work
// than a game does.
//
// `frame_bench --count-frames NODES FRAMES [bob]` runs only the eased-move
// load (or the bob) for that many frames and prints nothing else;
// `--count-walk NODES FRAMES` runs the painter's walk of that many plain
// nodes into a draw list (no pixels) once a frame, the nodes moved by the
// eased move between walks, and `--count-walk-still` the same walk of nodes
// that stay where they are. scripts/bench-instructions.sh counts their
// instructions with callgrind.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "eng/actions.h"
#include "eng/director.h"
#include "eng/node.h"
#include "eng/painter.h"
#include "eng/scene.h"
#include "eng/view.h"

namespace {

using namespace eng;

enum class Load { EasedMove, Bob };

// The eased move lasts 4 s (240 frames) and is started again, the other
// way, before it ends, so the load never runs out however many frames the
// benchmark asks for.
constexpr float kTweenSeconds = 4.f;
constexpr int kTweenFrames = 200;
const Vec2 kTweenDelta{100, 50};

class World {
public:
    World(int count, Load load) : load_(load) {
        Director& director = Director::instance();
        director.reset();
        Scene* scene = Scene::create();
        nodes_.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            Node* n = Node::create();
            n->setPosition(static_cast<float>(i % 1000), static_cast<float>(i / 1000));
            scene->addChild(n);
            nodes_.push_back(n);
            if (load == Load::Bob) {
                // The game's bob: forever up and down, eased.
                n->runAction(act::forever(act::sequence(act::sineInOut(act::moveBy(2.25f, {0, 20})),
                                                        act::sineInOut(act::moveBy(1.75f, {0, -20})))));
            }
        }
        if (load == Load::EasedMove) startTweens();
        director.runWithScene(scene);
        director.tick();   // settles the autorelease pool of the set-up
    }
    ~World() { Director::instance().reset(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // True when the next frame's tweens are still the ones running now
    // (false: start new ones first, outside the measured time).
    bool tweensLast() const { return load_ != Load::EasedMove || tweenFrames_ < kTweenFrames; }

    void startTweens() {
        const Vec2 delta = forth_ ? kTweenDelta : Vec2() - kTweenDelta;
        forth_ = !forth_;
        for (Node* n : nodes_) {
            n->stopAllActions();
            n->runAction(act::sineInOut(act::moveBy(kTweenSeconds, delta)));
        }
        tweenFrames_ = 0;
    }

    void frame() {
        Director::instance().tick();
        ++tweenFrames_;
    }

    // Runs one more frame and tells whether it moved every node.
    bool frameMovesEveryNode() {
        if (!tweensLast()) startTweens();
        std::vector<Vec2> before;
        before.reserve(nodes_.size());
        for (Node* n : nodes_) before.push_back(n->getPosition());
        frame();
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i]->getPosition() == before[i]) return false;
        return true;
    }

private:
    Load load_;
    std::vector<Node*> nodes_;   // owned by the scene
    int tweenFrames_ = 0;
    bool forth_ = true;
};

// Seconds per node and frame (shown with an SI prefix: 25n = 25 ns).
void countPerNode(benchmark::State& state, double nodes) {
    state.counters["per_node"] =
        benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void frames(benchmark::State& state, Load load) {
    const int count = static_cast<int>(state.range(0));
    World world(count, load);
    for (auto _ : state) {
        if (!world.tweensLast()) {
            state.PauseTiming();
            world.startTweens();
            state.ResumeTiming();
        }
        world.frame();
    }
    if (!world.frameMovesEveryNode()) state.SkipWithError("a frame left some node where it was");

    countPerNode(state, count);
}

void BM_FrameEasedMove(benchmark::State& state) { frames(state, Load::EasedMove); }
void BM_FrameBob(benchmark::State& state) { frames(state, Load::Bob); }

// The memory floor of the eased-move load: per node and frame the same
// bytes as the engine's frame (a 32-byte entry of the manager's list read,
// the action's one line and the node's position line read and written
// back), but laid out as well as memory can be (arrays in the order
// stepped, a node-sized stride as the heap gives nodes) and with next to
// no arithmetic. Where BM_FrameEasedMove comes close to it at a count, that
// frame is as fast as this machine's caches and memory let it be there, and
// only the arithmetic is left to cut where it does not.
struct FloorEntry {
    struct FloorMove* action;
    unsigned char* node;
    uint64_t spare[2];   // the rest of the manager's entry
};
struct alignas(64) FloorMove {
    double elapsed, duration;
    float start[2], last[2], delta[2];
    unsigned char spare[24];
};
static_assert(sizeof(FloorEntry) == 32 && sizeof(FloorMove) == 64);

void BM_FrameMemoryFloor(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    // A node as the heap lays them out: its size and the allocator's header.
    constexpr size_t kNodeStride = (sizeof(Node) + 16 + 15) / 16 * 16;
    constexpr size_t kPosition = 16;   // where a node keeps its position
    std::vector<unsigned char> nodes(count * kNodeStride + 64);
    std::vector<FloorMove> moves(count);
    std::vector<FloorEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        moves[i] = FloorMove{0, kTweenSeconds, {0, 0}, {0, 0}, {kTweenDelta.x, kTweenDelta.y}, {}};
        entries[i] = FloorEntry{&moves[i], nodes.data() + i * kNodeStride + kPosition, {}};
    }
    const double dt = 1.0 / 60;
    for (auto _ : state) {
        for (FloorEntry& e : entries) {
            FloorMove& m = *e.action;
            m.elapsed += dt;
            const float p = static_cast<float>(m.elapsed / m.duration);
            float* pos = reinterpret_cast<float*>(e.node);
            for (int k = 0; k < 2; ++k) {
                const float next = m.start[k] + m.delta[k] * p;
                pos[k] += next - m.last[k];
                m.last[k] = next;
            }
            e.node[8] = 1;   // the transform's dirty flag
        }
        benchmark::ClobberMemory();
    }
    countPerNode(state, static_cast<double>(count));
}

// The frames an instruction counter attributes to the engine: only what
// happens inside this function is counted (callgrind --toggle-collect).
[[gnu::noinline]] void countedFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.frame();
}

int countFrames(int nodes, int frames, Load load) {
    if (nodes <= 0 || frames <= 0 || frames >= kTweenFrames) {
        std::fprintf(stderr, "frame_bench: --count-frames needs nodes > 0 and 0 < frames < %d\n", kTweenFrames);
        return 2;
    }
    World world(nodes, load);
    countedFrames(world, frames);
    if (!world.frameMovesEveryNode()) {
        std::fprintf(stderr, "frame_bench: a frame left some node where it was\n");
        return 1;
    }
    return 0;
}

// The painter's walk of the tree into a draw list (no pixels), counted
// alone like the frames above.
[[gnu::noinline]] size_t countedWalk(const Scene* scene, const View& view) {
    return Painter::paint(scene, view).commands.size();
}

// Walks of plain nodes on a 1366 x 768 screen: with every node moved by the
// eased move between walks (the tick is not counted), or standing still.
int countWalk(int nodes, int frames, bool moving) {
    if (nodes <= 0 || frames <= 0 || frames >= kTweenFrames) {
        std::fprintf(stderr, "frame_bench: --count-walk needs nodes > 0 and 0 < frames < %d\n", kTweenFrames);
        return 2;
    }
    World world(nodes, Load::EasedMove);
    View view("frame_bench", Size(1366, 768));
    view.setDesignResolutionSize(1366, 768, ResolutionPolicy::FixedHeight);
    const Scene* scene = Director::instance().getRunningScene();
    for (int i = 0; i < frames; ++i) {
        if (moving && !world.frameMovesEveryNode()) {
            std::fprintf(stderr, "frame_bench: a frame left some node where it was\n");
            return 1;
        }
        // Plain nodes draw nothing: the list holds the screen's clip alone.
        if (countedWalk(scene, view) != 1) {
            std::fprintf(stderr, "frame_bench: plain nodes asked for drawing\n");
            return 1;
        }
    }
    return 0;
}

} // namespace

BENCHMARK(BM_FrameEasedMove)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBob)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameMemoryFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--count-frames") == 0) {
        const bool bob = argc == 5 && std::strcmp(argv[4], "bob") == 0;
        if (argc != 4 && !bob) {
            std::fprintf(stderr, "usage: frame_bench --count-frames NODES FRAMES [bob]\n");
            return 2;
        }
        return countFrames(std::atoi(argv[2]), std::atoi(argv[3]), bob ? Load::Bob : Load::EasedMove);
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--count-walk") == 0 || std::strcmp(argv[1], "--count-walk-still") == 0)) {
        if (argc != 4) {
            std::fprintf(stderr, "usage: frame_bench --count-walk[-still] NODES FRAMES\n");
            return 2;
        }
        return countWalk(std::atoi(argv[2]), std::atoi(argv[3]), std::strcmp(argv[1], "--count-walk") == 0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
