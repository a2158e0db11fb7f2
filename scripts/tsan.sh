#!/usr/bin/env bash
# Builds the tests that run threads without the JVM (the main-thread queue,
# the journal and its sink, the background-work count, the HTTP client and
# downloader, the web view, the unpacking worker, the cross-promotion retry
# thread, the runner's pacing) with the thread sanitizer and runs them; any
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${KV_TSAN_BUILD_DIR:-build-tsan}
TARGETS=(engine_core_unit engine_director_unit engine_net_integration game_core_unit game_ads_integration sdl_unit)
TESTS='^(BackgroundWork|Journal|MainQueue|MainThread|HttpFixture|DownloadFixture|WebViewFixture|Unpack|CrossAdsServer|RunnerPacing\.FramesKeep)'

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_TSAN=ON -DKV_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${TARGETS[@]}"
cd "$BUILD"
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  ctest --output-on-failure -j"$(nproc)" --timeout 300 --no-tests=error -R "$TESTS"
