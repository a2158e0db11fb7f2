#!/usr/bin/env bash
# Set up, build and start the game. Arguments go to the runner
# (for example: scripts/run.sh --size 1024x768, or --headless --frames 600).
# Without a display the runner says so and runs headless, its screenshots
# in ./shots, which git ignores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/tobrel-sawerna "$@"
