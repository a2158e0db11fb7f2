#!/usr/bin/env bash
# The frame benchmark's times per node and frame at 1k, 10k and 100k nodes,
# and the ratios judged by them: the eased move and the game's bob at 100k
# against 10k, the bob against the eased move, and the same 100k/10k ratio
# of the memory floor (the same bytes per node in the best layout, with no
# work: how much this machine's caches alone slow a frame down at 100k).
# Times on a shared machine move with what else runs there, the larger
# counts most (their data lives in the shared cache and memory), so every
# benchmark is repeated, the repetitions of all of them shuffled together
# (each count sees the same machine), and the medians are compared; the
# spread is the fastest and slowest repetition.
#   KV_BENCH_REPS (default 15), KV_BENCH_BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

REPS=${KV_BENCH_REPS:-15}
BUILD=${KV_BENCH_BUILD_DIR:-build}

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target frame_bench >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$BUILD/bench/frame_bench" --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.3 --benchmark_format=json --benchmark_out="$out" >/dev/null 2>&1

python3 - "$out" <<'PY'
import collections, json, statistics, sys

runs = collections.defaultdict(list)   # (load, nodes) -> ns per node
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration" or "per_node" not in b:
        continue
    load, nodes = b["run_name"].removeprefix("BM_Frame").split("/")
    runs[(load, int(nodes))].append(b["per_node"] * 1e9)

med = {k: statistics.median(v) for k, v in runs.items()}
print("ns per node and frame (median; fastest..slowest of %d)" % len(next(iter(runs.values()))))
for (load, nodes), v in sorted(runs.items()):
    print("  %-12s %6d  %6.2f  (%.2f..%.2f)" % (load, nodes, med[(load, nodes)], min(v), max(v)))
print("100k against 10k")
for load in ("EasedMove", "Bob", "MemoryFloor"):
    if (load, 100000) in med and (load, 10000) in med:
        print("  %-12s %.2fx" % (load, med[(load, 100000)] / med[(load, 10000)]))
print("bob against eased move")
for nodes in (1000, 10000, 100000):
    if ("Bob", nodes) in med and ("EasedMove", nodes) in med:
        print("  %6d       %.2fx" % (nodes, med[("Bob", nodes)] / med[("EasedMove", nodes)]))
PY
