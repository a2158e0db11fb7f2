#!/usr/bin/env bash
# Headless speed and memory of the built runner over one script, without
# the Java side and with it: game seconds per wall second outside the paced
# stretches (the runner keeps 60 frames a second by the wall clock only
# while unpacking, a request or a Java report is in flight; its trace marks
# those stretches with "pace" records), over the whole loop, and the peak
# resident memory of the process.
#   scripts/speed.sh [SCRIPT] [RUNNER OPTION...]
# SCRIPT defaults to scripts/tour/tour.txt when there is one, otherwise
# scripts/speed/walk.txt (menu, both learn modes with auto play, quizzes).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
script="${1:-}"
[ $# -gt 0 ] && shift
if [ -z "$script" ]; then
    if [ -f scripts/tour/tour.txt ]; then script=scripts/tour/tour.txt; else script=scripts/speed/walk.txt; fi
fi
[ -f "$script" ] || { echo "speed: no script $script" >&2; exit 2; }
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
runner="$root/build/tobrel-sawerna"
if [ ! -x "$runner" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)"
fi
[ -x /usr/bin/time ] || { echo "speed: /usr/bin/time is needed (Debian package 'time')" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "script: ${script#$root/}"
printf '%-9s %9s %9s %11s %9s %9s %11s %9s %8s %4s\n' \
    run game_s wall_s game/wall paced_g paced_w free_g/wall peak_mb elapsed rc
for mode in no-java java; do
    dir="$work/$mode"
    mkdir -p "$dir"
    opts=(--headless --seed 7 --size 1366x768 --data "$dir/data" --script "$script" --trace "$dir/trace.jsonl"
          --shots "$dir/shots")
    [ "$mode" = no-java ] && opts+=(--no-java)
    set +e
    (cd "$root/build" && /usr/bin/time -v -o "$dir/time.txt" "$runner" "${opts[@]}" "$@" >"$dir/out.txt" 2>&1)
    rc=$?
    set -e
    peak_kb=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$dir/time.txt")
    elapsed=$(awk '/Elapsed \(wall clock\)/ { print $NF }' "$dir/time.txt")
    # "pace" records: t (game seconds), op (on / off / end), wall (seconds since the first frame).
    grep '"ev":"pace"' "$dir/trace.jsonl" 2>/dev/null \
        | sed -E 's/.*"t":([^,]*),.*"op":"([a-z]*)","wall":([^,}]*).*/\1 \2 \3/' >"$dir/pace.txt" || true
    awk -v mode="$mode" -v peak="${peak_kb:-0}" -v elapsed="${elapsed:-?}" -v rc="$rc" '
        { t = $1; op = $2; w = $3
          if (on) { pg += t - t0; pw += w - w0 }
          on = (op == "on"); t0 = t; w0 = w
          if (op == "end") { game = t; wall = w } }
        END {
          fg = game - pg; fw = wall - pw
          printf "%-9s %9.1f %9.3f %11.0f %9.1f %9.3f %11.0f %9.1f %8s %4d\n", mode, game, wall,
                 (wall > 0 ? game / wall : 0), pg, pw, (fw > 0 ? fg / fw : 0), peak / 1024, elapsed, rc
        }' "$dir/pace.txt"
done
echo "game/wall: the whole loop; free_g/wall: outside the paced stretches (goal >= 200); peak_mb: resident (goal < 100 without Java)"
