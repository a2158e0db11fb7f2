#!/usr/bin/env bash
# Headless speed and memory of the built runner over one script, without
# the Java side and with it: game seconds per wall second outside the paced
# stretches (the runner keeps 60 frames a second by the wall clock only
# while unpacking, a request or a Java report is in flight; its trace marks
# those stretches with "pace" records), over the whole loop, and the peak
# resident memory of the process.
#   scripts/speed.sh [SCRIPT] [RUNNER OPTION...]
# The scripts' screenshots are left out (a headless run paints nothing
# else; a picture needs every sprite sheet it shows decoded, which is the
# window's work); KV_SPEED_SHOTS=1 keeps them.
# Without SCRIPT: the whole-game tour's runs (scripts/tour/runs.txt, each
# with its settings, one after the other on one data folder, the first one
# fresh; the servers stay unreachable, so nothing leaves the machine).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
script="${1:-}"
[ $# -gt 0 ] && shift
runs=()   # "SCRIPT [KEY=VALUE...]" each
if [ -n "$script" ]; then
    [ -f "$script" ] || { echo "speed: no script $script" >&2; exit 2; }
    runs+=("$(cd "$(dirname "$script")" && pwd)/$(basename "$script")")
else
    while read -r name file settings; do
        case "$name" in ''|'#'*) continue ;; esac
        runs+=("$root/scripts/tour/$file $settings")
    done <scripts/tour/runs.txt
fi
runner="$root/build/tobrel-sawerna"
# Always the incremental build (nothing to do when up to date), so an edit
# is never timed on an old binary.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
[ -x /usr/bin/time ] || { echo "speed: /usr/bin/time is needed (Debian package 'time')" >&2; exit 2; }

work=$(mktemp -d)
trap '[ -n "${KV_SPEED_KEEP:-}" ] || rm -rf "$work"' EXIT

extra=("$@")   # the runner options given after SCRIPT
for run in "${runs[@]}"; do set -- $run; echo "script: ${1#$root/} ${*:2}"; done
if [ -z "${KV_SPEED_SHOTS:-}" ]; then
    echo "screenshots: left out (KV_SPEED_SHOTS=1 keeps them)"
    mkdir -p "$work/scripts"
    for i in "${!runs[@]}"; do
        set -- ${runs[$i]}
        copy="$work/scripts/$i-$(basename "$1")"
        grep -Ev '^[[:space:]]*shot([[:space:]]|$)' "$1" >"$copy" || true
        runs[$i]="$copy ${*:2}"
    done
fi
printf '%-9s %9s %9s %11s %9s %9s %11s %9s %4s\n' \
    run game_s wall_s game/wall paced_g paced_w free_g/wall peak_mb rc
for mode in no-java java; do
    dir="$work/$mode"
    mkdir -p "$dir"
    : >"$dir/pace.txt"
    peak_kb=0 rc=0 i=0
    for run in "${runs[@]}"; do
        set -- $run
        i=$((i + 1))
        opts=(--headless --seed 7 --size 1366x768 --data "$dir/data" --script "$1" --trace "$dir/trace-$i.jsonl"
              --shots "$dir/shots")
        for setting in "${@:2}"; do opts+=(--set "$setting"); done
        [ "$mode" = no-java ] && opts+=(--no-java)
        set +e
        (cd "$root/build" && /usr/bin/time -v -o "$dir/time.txt" "$runner" "${opts[@]}" "${extra[@]}" >"$dir/out-$i.txt" 2>&1)
        code=$?
        set -e
        [ "$code" -ne 0 ] && rc=$code
        kb=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$dir/time.txt")
        [ "${kb:-0}" -gt "$peak_kb" ] && peak_kb=$kb
        # "pace" records: t (game seconds), op (on / off / end), wall (seconds since the first frame).
        grep '"ev":"pace"' "$dir/trace-$i.jsonl" 2>/dev/null \
            | sed -E 's/.*"t":([^,]*),.*"op":"([a-z]*)","wall":([^,}]*).*/\1 \2 \3/' >>"$dir/pace.txt" || true
    done
    # Each run's records start from its own zero; "end" closes a run.
    awk -v mode="$mode" -v peak="$peak_kb" -v rc="$rc" '
        { t = $1; op = $2; w = $3
          if (on) { pg += t - t0; pw += w - w0 }
          on = (op == "on"); t0 = t; w0 = w
          if (op == "end") { game += t; wall += w; on = 0 } }
        END {
          fg = game - pg; fw = wall - pw
          printf "%-9s %9.1f %9.3f %11.0f %9.1f %9.3f %11.0f %9.1f %4d\n", mode, game, wall,
                 (wall > 0 ? game / wall : 0), pg, pw, (fw > 0 ? fg / fw : 0), peak / 1024, rc
        }' "$dir/pace.txt"
done
echo "game/wall: the whole loop; free_g/wall: outside the paced stretches (goal >= 200); peak_mb: resident (goal < 100 without Java)"
