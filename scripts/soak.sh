#!/usr/bin/env bash
# A long soak of the game headless: learn-mode auto play in both modes and
# repeated quizzes, in process, with the tree's nodes, the journal's records
# and the resident and heap memory printed once a cycle (about 3.6 minutes
# of game time). Argument: hours of game time (default 3).
#   scripts/soak.sh 6
set -euo pipefail
cd "$(dirname "$0")/.."
hours="${1:-3}"
# Always the incremental build (nothing to do when up to date), so an edit
# is never soaked on an old binary.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
minutes=$(awk -v h="$hours" 'BEGIN { printf "%.1f", h * 60 }')
echo "soak: ${hours} h of game time (${minutes} min)"
cd build
KV_SOAK_MINUTES="$minutes" exec ./tests/game_unit --gtest_filter='Soak.*'
