#!/usr/bin/env bash
# lost_map_test.sh GAME LOSSY_WM: the game's windows appear under a window manager that lets the first request to
# map each window go unanswered, as one still starting up with the desktop session may (openbox did so in a test).
# The title window, the battle window and the command window of the first turn each appear all the same.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
game=${1:?usage: lost_map_test.sh GAME LOSSY_WM}
wm=${2:?usage: lost_map_test.sh GAME LOSSY_WM}
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    session_stop
    rm -rf "$work"
}
trap cleanup EXIT
session_start_x 1280x1024 || { echo "SKIP: Xvfb did not start"; exit 77; }
export XDG_CONFIG_HOME=$work/config PULSE_SERVER=unix:$work/no-sound-server
"$wm" >"$work/wm.out" 2>&1 &
session_pids+=($!)
for _ in $(seq 100); do grep -qx ready "$work/wm.out" && break; sleep 0.05; done
grep -qx ready "$work/wm.out" || { echo "FAIL: the window manager did not start"; cat "$work/wm.out"; exit 1; }

failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

VALDORIA_SCALE=1 "$game" >"$work/game.out" 2>"$work/game.err" &
pid=$!
if title=$(session_wait_window "Valdoria RPG"); then
    echo "ok: the title window appears"
    eval "$(xdotool getwindowgeometry --shell "$title")"
    # "Battle" sits at 2880..4215 x 3400..3775 twips in the title window (15 twips a pixel at scale 1).
    xdotool mousemove $((X + 237)) $((Y + 239)) click 1
    if session_wait_window "Valdoria RPG" "$title" >/dev/null; then echo "ok: the battle window appears"
    else fail "the battle window never appeared"; fi
    if session_wait_window "Attacks" >/dev/null; then echo "ok: the command window appears at the first turn"
    else fail "the command window never appeared"; fi
else
    fail "the title window never appeared"
fi
lost=$(grep -c '^lost' "$work/wm.out")
[ "$lost" -ge 3 ] && echo "ok: the window manager let $lost first requests go" ||
    fail "the window manager let only $lost requests go: the test did not test"
kill -0 "$pid" 2>/dev/null && echo "ok: the game lives on" || fail "the game ended"
[ -s "$work/game.err" ] && { echo "game's standard error:"; cat "$work/game.err"; }
echo "$failures failed"
[ "$failures" -eq 0 ]
