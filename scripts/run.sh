#!/usr/bin/env bash
# Set up, build and start the game. Arguments go to the runner
# (for example: scripts/run.sh --size 1024x768, or --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/tobrel-sawerna "$@"
