#!/usr/bin/env bash
# The engine's own cost of the frame benchmark's eased-move load and of the
# game's bob (forever up and down, two eased moves), counted by callgrind
# (instructions do not depend on what else the machine runs): prints
# instructions per node and frame of each, and their ratio. Only the frames
# themselves are counted (the benchmark's countedFrames), not the set-up.
# Then the painter's walk into the draw list, per plain node and frame (its
# countedWalk): with the nodes moved between walks, and standing still.
#   KV_BENCH_NODES (default 10000), KV_BENCH_FRAMES (default 100),
#   KV_BENCH_BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

NODES=${KV_BENCH_NODES:-10000}
FRAMES=${KV_BENCH_FRAMES:-100}
BUILD=${KV_BENCH_BUILD_DIR:-build}

if ! command -v valgrind >/dev/null 2>&1; then
  echo "bench-instructions: valgrind is not installed" >&2
  exit 1
fi
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target frame_bench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# count FUNCTION ARGS...: the instructions callgrind counted inside FUNCTION.
count() {
  local fn=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
    --toggle-collect="*$fn*" "$BUILD/bench/frame_bench" "$@" 2>"$out/log"
  local total
  total=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$out/log")
  if [ -z "$total" ]; then
    echo "bench-instructions: no count from callgrind; its log:" >&2
    cat "$out/log" >&2
    exit 1
  fi
  echo "$total"
}

report() {
  awk -v t="$2" -v n="$NODES" -v f="$FRAMES" -v what="$1" 'BEGIN {
    printf "%s: %.1f instructions per node and frame (%d nodes, %d frames, %d in all)\n", what, t / (n * f), n, f, t
  }'
}

# Each count is kept in a variable first, so a failed run stops the script.
eased=$(count countedFrames --count-frames "$NODES" "$FRAMES")
bob=$(count countedFrames --count-frames "$NODES" "$FRAMES" bob)
report "eased move" "$eased"
awk -v t="$eased" -v b="$bob" -v n="$NODES" -v f="$FRAMES" 'BEGIN {
  printf "bob:        %.1f instructions per node and frame (%d in all), %.2fx the eased move\n", b / (n * f), b, b / t
}'
moving=$(count countedWalk --count-walk "$NODES" "$FRAMES")
still=$(count countedWalk --count-walk-still "$NODES" "$FRAMES")
report "walk, nodes moving" "$moving"
report "walk, nodes still" "$still"
