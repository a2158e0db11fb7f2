#!/usr/bin/env bash
# The whole-game tour in a window under a virtual X server (xvfb-run), at the
# device's pace (about nine minutes), with a screenshot of every screen; a
# handful of them are copied into docs/pictures/ for the README.
#
#   scripts/screenshots.sh [--out DIR] [--no-build]
#
# The tour's own screenshots stay in DIR/shots (a fresh temporary folder by
# default).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

ARGS=()
OUT=""
while [ $# -gt 0 ]; do
    case "$1" in
        --out) OUT=$2; shift ;;
        --no-build) ARGS+=(--no-build) ;;
        -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
        *) echo "screenshots.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
command -v xvfb-run >/dev/null || { echo "screenshots.sh: xvfb-run is not installed" >&2; exit 1; }
[ -n "$OUT" ] || OUT=$(mktemp -d "${TMPDIR:-/tmp}/tobrel-shots.XXXXXX")

rc=0
xvfb-run -a -s "-screen 0 1366x768x24" bash scripts/tour.sh --window --out "$OUT" "${ARGS[@]}" || rc=$?

# The pictures the README shows: run/shot -> docs/pictures/NAME.png
mkdir -p docs/pictures
copied=0
while read -r from to; do
    if [ -s "$OUT/shots/$from.png" ]; then
        cp "$OUT/shots/$from.png" "docs/pictures/$to.png"
        copied=$((copied + 1))
    else
        echo "screenshots.sh: no $OUT/shots/$from.png" >&2
        rc=1
    fi
done <<'EOF'
menu/menu            menu
learn/learn-one      learn-mode-one
learn/learn-two      learn-mode-two
quiz/quiz            quiz
quiz/results         results
menu/parents         parents
EOF
echo "screenshots: $copied pictures in $ROOT/docs/pictures, every screenshot in $OUT/shots"
exit "$rc"
