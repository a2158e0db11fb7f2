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
#
# Then the held speed: one pass of the tour is about 0.1 s of unpaced wall
# time, short enough for machine noise to move it by a fifth. So a walk
# (SCRIPT, or scripts/speed/walk.txt without one) is repeated inside one
# process without Java, as many times as make at least KV_SPEED_SECONDS
# (default 5) of unpaced wall time, in three runs; the report gives each
# run's game seconds per unpaced wall second, their median and spread.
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

# without_lines COMMAND IN OUT: IN without its COMMAND lines.
without_lines() { grep -Ev "^[[:space:]]*$1([[:space:]]|\$)" "$2" >"$3" || true; }
# pace_records TRACE: its "pace" records as "t op wall" lines (game
# seconds, on / off / end, wall seconds since the first frame).
pace_records() {
    grep '"ev":"pace"' "$1" 2>/dev/null | sed -E 's/.*"t":([^,]*),.*"op":"([a-z]*)","wall":([^,}]*).*/\1 \2 \3/' || true
}
for run in "${runs[@]}"; do set -- $run; echo "script: ${1#$root/} ${*:2}"; done
if [ -z "${KV_SPEED_SHOTS:-}" ]; then
    echo "screenshots: left out (KV_SPEED_SHOTS=1 keeps them)"
    mkdir -p "$work/scripts"
    for i in "${!runs[@]}"; do
        set -- ${runs[$i]}
        copy="$work/scripts/$i-$(basename "$1")"
        without_lines shot "$1" "$copy"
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
        pace_records "$dir/trace-$i.jsonl" >>"$dir/pace.txt"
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

# ---- Held speed ---------------------------------------------------------------
walk="${script:-$root/scripts/speed/walk.txt}"
seconds=${KV_SPEED_SECONDS:-5}
# The walk's commands without its quit, so that copies of it follow one another.
body="$work/walk-body.txt"
without_lines quit "$walk" "$body"
[ -z "${KV_SPEED_SHOTS:-}" ] && { without_lines shot "$body" "$body.x"; mv "$body.x" "$body"; }
# held COPIES TAG: runs COPIES walks in one process (a fresh data folder)
# and prints "game_s free_wall_s free_game_s rc".
held() {
    local copies=$1 tag=$2 dir="$work/held-$2"
    mkdir -p "$dir"
    for ((k = 0; k < copies; k++)); do cat "$body"; done >"$dir/script.txt"
    echo quit >>"$dir/script.txt"
    local code=0
    (cd "$root/build" && "$runner" --headless --seed 7 --size 1366x768 --data "$dir/data" --no-java \
        --script "$dir/script.txt" --trace "$dir/trace.jsonl" --shots "$dir/shots" "${extra[@]}" \
        >"$dir/out.txt" 2>&1) || code=$?
    pace_records "$dir/trace.jsonl" \
        | awk -v rc="$code" '
            { t = $1; op = $2; w = $3
              if (on) { pg += t - t0; pw += w - w0 }
              on = (op == "on"); t0 = t; w0 = w
              if (op == "end") { game = t; wall = w } }
            END { printf "%.3f %.3f %.3f %d\n", game, wall - pw, game - pg, rc }'
}
# How many copies make the unpaced time asked for: the first walk of a
# process costs more than the next ones (pictures decoded once), so the
# count is found by trial runs that do not count, each scaled by what the
# one before fell short.
copies=4
for try in 1 2 3 4; do
    read -r _ fw _ rc < <(held "$copies" "probe-$try")
    [ "$rc" -ne 0 ] && echo "held speed: a trial run ended with $rc (see its output)" >&2
    awk -v w="$fw" -v s="$seconds" 'BEGIN { exit !(w >= s * 1.1) }' && break
    copies=$(awk -v n="$copies" -v w="$fw" -v s="$seconds" 'BEGIN {
        m = (w > 0) ? int(n * s * 1.3 / w) + 1 : n * 8; if (m > n * 8) m = n * 8; print (m <= n ? n + 1 : m) }')
    rm -rf "$work/held-probe-$try"
done
echo
echo "held speed: $(basename "$walk") x $copies in one process without Java, three runs (at least ${seconds} s of unpaced wall each)"
printf '%-9s %10s %10s %11s %4s\n' run game_s free_wall free_g/wall rc
ratios=()
for r in 1 2 3; do
    read -r g fw fg rc < <(held "$copies" "$r")
    ratio=$(awk -v g="$fg" -v w="$fw" 'BEGIN { printf "%.0f", (w > 0 ? g / w : 0) }')
    ratios+=("$ratio")
    note=""
    awk -v w="$fw" -v s="$seconds" 'BEGIN { exit !(w < s) }' && note="  (under ${seconds} s)"
    printf '%-9s %10.1f %10.3f %11s %4d%s\n' "held-$r" "$g" "$fw" "$ratio" "$rc" "$note"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '
    { v[NR] = $1 }
    END { med = v[2]; printf "held free_g/wall: median %d, min %d, max %d, spread %.1f %% of the median\n", med, v[1], v[3], (med > 0 ? 100 * (v[3] - v[1]) / med : 0) }'
