#!/usr/bin/env bash
# Instructions of each live frame's paint on the busy screens (the live
# paint benchmarks' timed paints only, one moment each, counted by
# callgrind, which does not depend on what else the machine runs): menu,
# learn mode two with a pop-up, the quiz from a right answer until its
# fireworks are gone, the results with three stars. Callgrind counts only
# inside the timed paints and dumps its count before every tick, so each
# dump that counted anything holds one frame (a dump from within the paint
# itself counts nothing); the median and the worst frame are printed.
#   KV_BENCH_BUILD_DIR (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${KV_BENCH_BUILD_DIR:-build}

if ! command -v valgrind >/dev/null 2>&1; then
  echo "bench-paint-instructions: valgrind is not installed" >&2
  exit 1
fi
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target content menu_bench learn_bench quiz_bench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for run in "menu_bench BM_MenuPaintLive" "learn_bench BM_LearnGridPaintLive" "quiz_bench BM_QuizFireworksPaintLive" \
           "quiz_bench BM_ResultsThreeStarsPaintLive"; do
  set -- $run
  mkdir "$out/$2"
  if ! KV_BENCH_MOMENTS=1 valgrind --tool=callgrind --callgrind-out-file="$out/$2/frame" \
      --toggle-collect='*paintTimedFrame*' --dump-before='eng::Director::tick*' \
      "$BUILD/bench/$1" --benchmark_filter="^$2/" >/dev/null 2>"$out/$2.log"; then
    echo "bench-paint-instructions: $2 failed; its log:" >&2
    cat "$out/$2.log" >&2
    exit 1
  fi
  # One file a tick; those of the untimed ticks count nothing.
  python3 - "$2" "$out/$2" <<'PY'
import os, re, sys
name, folder = sys.argv[1:]
counts = []
for f in os.listdir(folder):
    m = re.search(r'^summary: (\d+)', open(os.path.join(folder, f)).read(), re.M)
    if m and int(m.group(1)) > 0:
        counts.append(int(m.group(1)))
if not counts:
    sys.exit(f"bench-paint-instructions: no frame counted for {name}")
counts.sort()
print(f"{name}: median {counts[len(counts) // 2] / 1e6:.1f} M, worst {counts[-1] / 1e6:.1f} M instructions a frame "
      f"({len(counts)} frames)")
PY
done
