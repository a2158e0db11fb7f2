#!/usr/bin/env bash
# The whole-game tour: the runs of scripts/tour/runs.txt, one after the other
# on one fresh data folder, against a loopback stand-in for every server the
# game talks to (scripts/tour/server.py). Headless by default; --window
# plays it in a window at the device's pace (about nine minutes).
#
#   scripts/tour.sh [--window] [--out DIR] [--no-build] [--build DIR]
#
# It prints where the traces and screenshots went and a one-line verdict;
# the exit status is 0 when the tour passed.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

WINDOW=0
OUT=""
BUILD_STEP=1
BUILD=${KV_BUILD_DIR:-build}
while [ $# -gt 0 ]; do
    case "$1" in
        --window) WINDOW=1 ;;
        --out) OUT=$2; shift ;;
        --no-build) BUILD_STEP=0 ;;
        --build) BUILD=$2; shift ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) echo "tour.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

if [ "$BUILD_STEP" = 1 ]; then
    bash scripts/setup.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" -j"$(nproc)" >/dev/null
fi
RUNNER="$ROOT/$BUILD/tobrel-sawerna"
[ -x "$RUNNER" ] || { echo "tour.sh: no runner at $RUNNER (build first)" >&2; exit 1; }

if [ -z "$OUT" ]; then
    OUT=$(mktemp -d "${TMPDIR:-/tmp}/tobrel-tour.XXXXXX")
else
    mkdir -p "$OUT"
    rm -rf "$OUT/data" "$OUT/traces" "$OUT/shots" "$OUT/server"
fi
OUT=$(cd "$OUT" && pwd)
mkdir -p "$OUT/traces" "$OUT/shots" "$OUT/server"

# The loopback server; it is stopped (by its own id) when the tour ends.
python3 "$ROOT/scripts/tour/server.py" --port-file "$OUT/server/port" --log "$OUT/server/requests.log" \
    >"$OUT/server/server.out" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "$OUT/server/port" ] && break
    kill -0 "$SERVER" 2>/dev/null || { cat "$OUT/server/server.out" >&2; exit 1; }
    sleep 0.1
done
[ -s "$OUT/server/port" ] || { echo "tour.sh: the loopback server did not start" >&2; exit 1; }
BASE="http://127.0.0.1:$(cat "$OUT/server/port")"

# Every setting that points outside the machine points at the server.
SETTINGS=()
for key in content.server cross.server brand.server store.server; do SETTINGS+=(--set "$key=$BASE"); done
SETTINGS+=(--set store.domain=127.0.0.1)
for page in portal channel website facebook instagram twitter googleplus; do
    SETTINGS+=(--set "page.$page=$BASE/page/$page")
done

MODE=(--headless)
if [ "$WINDOW" = 1 ]; then
    MODE=()
    [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || echo "tour.sh: no display; the runner will say so and run headless" >&2
fi

STATUS=()
echo "tour: traces in $OUT/traces, screenshots in $OUT/shots, data in $OUT/data"
while read -r name script rest; do
    case "$name" in ''|'#'*) continue ;; esac
    RUN_SETTINGS=()
    for kv in $rest; do RUN_SETTINGS+=(--set "$kv"); done
    rc=0
    "$RUNNER" "${MODE[@]}" --seed 7 --size 1366x768 --data "$OUT/data" \
        --script "$ROOT/scripts/tour/$script" --trace "$OUT/traces/$name.jsonl" --shots "$OUT/shots/$name" \
        "${SETTINGS[@]}" "${RUN_SETTINGS[@]}" >"$OUT/traces/$name.out" 2>&1 </dev/null || rc=$?
    STATUS+=(--status "$name=$rc")
done <"$ROOT/scripts/tour/runs.txt"

python3 "$ROOT/scripts/tour/check.py" --tour "$ROOT/scripts/tour" --traces "$OUT/traces" \
    --assets "$ROOT/$BUILD/assets" "${STATUS[@]}"
