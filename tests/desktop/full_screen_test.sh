#!/usr/bin/env bash
# The game in full screen under a real window manager (X11), as a player meets it: `valdoria --fullscreen` shows one
# window of the window system, marked full screen and covering the screen; the battle begun by the keyboard and its
# first turn's command window come inside it (still one window); F11 gives the game its windows back (the battle
# window and the command window, none full screen) and F11 again the one surface. A screenshot of the battle in full
# screen is left beside the test (full-screen-WM-SCREEN.png) for a person to look at.
# usage: full_screen_test.sh WM WIDTHxHEIGHT GAME OUT_DIR   (WM: openbox, xfwm4, kwin_x11 or mutter; exit 77: skipped)
set -u
wm_name=$1 screen=$2 game=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
for tool in Xvfb xdotool xprop xwininfo "$wm_name"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/xdg HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
app="" bus=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    session_stop
    rm -rf "$work"
}
trap cleanup EXIT
session_start_x "$screen" || { echo "SKIP: Xvfb did not start"; exit 77; }
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
if [ "$wm_name" != openbox ] && command -v dbus-launch >/dev/null; then
    eval "$(dbus-launch --sh-syntax)"
    bus=$DBUS_SESSION_BUS_PID
fi
session_start_wm "$wm_name" "$work/wm.log" || { echo "FAIL: $wm_name did not start"; cat "$work/wm.log"; exit 1; }
sleep 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# The game's windows the window system shows (mapped and viewable), one id a line.
shown_windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done
}
count_shown() { shown_windows | wc -l; }
full_screen() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
covers_screen() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null)
    [ "$(echo "$info" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF}
        /Height:/{h=$NF} END{print x" "y" "w"x"h}')" = "0 0 $screen" ]
}
one_full_screen_window() {
    local ids
    ids=$(shown_windows)
    [ "$(echo "$ids" | grep -c .)" = 1 ] && full_screen "$ids" && covers_screen "$ids"
}
wait_for() { local n=$1; shift; for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done; return 1; }

"$game" --fullscreen >"$work/game.log" 2>&1 &
app=$!
if wait_for 200 one_full_screen_window; then pass "the title: one window, full screen, covering the screen"
else fail "the title: not one full-screen window covering the screen ($(count_shown) shown)"; fi
surface=$(shown_windows | head -1)
# "Battle" by the keyboard: the keys go to the window the game gives them (the title inside the surface).
xdotool windowactivate --sync "$surface" >/dev/null 2>&1 || xdotool windowfocus "$surface" >/dev/null 2>&1
xdotool key --window "$surface" Down Return 2>/dev/null
sleep 5.5  # the hero's first turn opens the command window
if one_full_screen_window; then pass "the battle and its command window inside the one full-screen window"
else fail "in the battle: not one full-screen window ($(count_shown) shown)"; fi
if command -v import >/dev/null; then import -window root "$out/full-screen-$wm_name-$screen.png" 2>/dev/null; fi

xdotool key --window "$surface" F11 2>/dev/null
several() { [ "$(count_shown)" -ge 2 ]; }
if wait_for 100 several; then pass "F11: the game's own windows again ($(count_shown) shown)"
else fail "F11: the windows did not come back ($(count_shown) shown)"; fi
any_full=no
for id in $(shown_windows); do full_screen "$id" && any_full=yes; done
[ "$any_full" = no ] && pass "F11: no window full screen" || fail "F11: a window stayed full screen"
battle=$(shown_windows | head -1)
xdotool key --window "$battle" F11 2>/dev/null
if wait_for 100 one_full_screen_window; then pass "F11 again: one full-screen window"
else fail "F11 again: not one full-screen window ($(count_shown) shown)"; fi
kill -0 "$app" 2>/dev/null && pass "the game plays on" || fail "the game ended: $(cat "$work/game.log")"
echo "matrix $wm_name $screen fullscreen=$([ "$failures" = 0 ] && echo ok || echo FAIL)"
[ "$failures" = 0 ]
