#!/usr/bin/env bash
# full_screen_resize.sh GAME: the game in full screen on a screen that changes under it (RandR, in a nested X server
# that can be resized, with openbox): from 1920 x 1200 the screen shrinks to 1024 x 768 and grows again, and each
# time the one full-screen window covers the whole new screen, the game playing on. Exits 77 (skipped) when Xvfb,
# Xephyr, openbox, xrandr or xdotool are missing.
set -uo pipefail
game=${1:?usage: full_screen_resize.sh GAME}
for tool in Xvfb Xephyr openbox xrandr xdotool xwininfo xprop; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
work=$(mktemp -d)
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    session_stop
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
session_start_resizable "$work/x.log" || { echo "SKIP: the nested X server did not start"; cat "$work/x.log"; exit 77; }
export XDG_RUNTIME_DIR=$work/xdg XDG_CONFIG_HOME=$work/config HOME=$work
unset VALDORIA_SCALE
mkdir -m 700 "$XDG_RUNTIME_DIR"
session_start_wm openbox "$work/openbox.log"
failures=0
covers() {  # covers WIDTHxHEIGHT: the game shows one viewable window, full screen, at 0,0 of that size
    local ids id info
    ids=$(for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"; done)
    [ "$(echo "$ids" | grep -c .)" = 1 ] || return 1
    xprop -id "$ids" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || return 1
    info=$(xwininfo -id "$ids")
    [ "$(echo "$info" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF}
        /Height:/{h=$NF} END{print x" "y" "w"x"h}')" = "0 0 $1" ]
}
check_covers() {  # check_covers WIDTHxHEIGHT WHEN
    for _ in $(seq 100); do covers "$1" && { echo "ok: $2: one full-screen window covering $1"; return; }; sleep 0.1; done
    echo "FAIL: $2: the game does not cover $1 in one full-screen window"
    failures=$((failures + 1))
}
"$game" --fullscreen >"$work/game.log" 2>&1 &
app=$!
check_covers 1920x1200 "at the start"
xrandr -s 1024x768 2>/dev/null || xrandr --fb 1024x768
check_covers 1024x768 "the screen shrunk"
xrandr -s 1920x1200 2>/dev/null || xrandr --fb 1920x1200
check_covers 1920x1200 "the screen grown again"
kill -0 "$app" 2>/dev/null && echo "ok: the game plays on" || { echo "FAIL: the game ended"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
