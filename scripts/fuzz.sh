#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang's libFuzzer and the
# address checker, runs each for a short while (KV_FUZZ_SECONDS, default
# 30) and fails when any of them finds a crash, a sanitizer report or a leak.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${KV_FUZZ_SECONDS:-30}
BUILD=${KV_FUZZ_BUILD_DIR:-build-fuzz}

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz: clang is not installed; no fuzzing"
  exit 0
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DKV_PLATFORM_LIBRARY_TYPE=STATIC >/dev/null
cmake --build "$BUILD" --target kv_fuzz -j"$(nproc)"

LIST="$BUILD/fuzz/targets.txt"
if [ ! -s "$LIST" ]; then
  echo "fuzz: no fuzz targets"
  exit 0
fi

mkdir -p "$BUILD/fuzz/findings"
failed=()
while read -r name exe; do
  [ -n "$name" ] || continue
  work="$BUILD/fuzz/corpus/$name"   # grows between runs; the seeds stay clean
  mkdir -p "$work"
  dirs=("$work")
  [ -d "fuzz/corpus/$name" ] && dirs+=("fuzz/corpus/$name")
  args=(-max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$BUILD/fuzz/findings/$name-")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
  # A target's own libFuzzer flags, one a line: a reader of deeply nested
  # text needs inputs longer than libFuzzer's guess from the seeds.
  if [ -f "fuzz/$name.flags" ]; then
    while read -r flag; do [ -n "$flag" ] && args+=("$flag"); done <"fuzz/$name.flags"
  fi
  log="$BUILD/fuzz/$name.log"
  echo "== fuzz $name (${SECONDS_EACH} s)"
  if "$exe" "${args[@]}" "${dirs[@]}" >"$log" 2>&1; then
    grep -E "^Done [0-9]+ runs" "$log" || true
  else
    echo "fuzz: $name found a problem; its log ($log) ends:"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done <"$LIST"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs under $BUILD/fuzz/findings/)"
  exit 1
fi
echo "fuzz: no findings"
