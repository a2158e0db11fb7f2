#!/usr/bin/env bash
# Instructions of one painted frame of each busy screen (the paint
# benchmarks' timed loop only, counted by callgrind, which does not depend
# on what else the machine runs): menu, learn mode two with a pop-up, the
# quiz with fireworks, the results with three stars.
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
for run in "menu_bench BM_MenuPaint" "learn_bench BM_LearnGridPaint" "quiz_bench BM_QuizFireworksPaint" \
           "quiz_bench BM_ResultsThreeStarsPaint"; do
  set -- $run
  valgrind --tool=callgrind --callgrind-out-file="$out/$2.out" --toggle-collect='*paintTimedFrame*' \
    "$BUILD/bench/$1" --benchmark_filter="^$2\$" --benchmark_min_time=2 >/dev/null 2>"$out/$2.log"
  python3 - "$2" "$out/$2.out" "$out/$2.log" <<'PY'
import re, sys
name, data, log = sys.argv[1:]
names, paints, current = {}, 0, None
for line in open(data):
    m = re.match(r'c?fn=\((\d+)\)(?: (.*))?', line)
    if m:
        if m.group(2):
            names[m.group(1)] = m.group(2).strip()
        if line.startswith('cfn'):
            current = names.get(m.group(1), '')
        continue
    m = re.match(r'calls=(\d+)', line)
    if m and current and current.startswith('eng::sdl::Renderer::drawFrame'):
        paints += int(m.group(1))
total = int(re.search(r'Collected : (\d+)', open(log).read()).group(1))
print(f"{name}: {total / max(paints, 1) / 1e6:.1f} M instructions a frame ({paints} frames)")
PY
done
