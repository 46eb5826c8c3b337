#!/usr/bin/env bash
# screen_test.sh GAME: the game on a screen that changes under it, and under Qt's scale settings. A nested X
# server (Xephyr, which RandR can resize, inside a private Xvfb) with openbox:
#  1. On 1920 x 1200 the game picks scale 2; a fractional QT_SCALE_FACTOR (and QT_FONT_DPI) changes nothing of
#     that: the windows have the same sizes in whole screen pixels.
#  2. The screen shrinks to 1024 x 768 by RandR in a battle: the game takes scale 1 again, and every window lies
#     on the screen.
#  3. At scale 1, a window that the shrinking screen leaves partly outside is moved inside, at its size.
# Exits 77 (skipped) when Xvfb, Xephyr, openbox, xrandr or xdotool are missing.
set -uo pipefail
game=${1:?usage: screen_test.sh GAME}
for tool in Xvfb Xephyr openbox xrandr xdotool xwininfo; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"  # for session_start_server and session_wait_window
work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    session_stop
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
session_start_resizable "$work/x.log" || { echo "SKIP: the nested X server did not start"; cat "$work/x.log"; exit 77; }
export XDG_RUNTIME_DIR=$work/xdg
unset VALDORIA_SCALE
mkdir -m 700 "$XDG_RUNTIME_DIR"
session_start_wm openbox "$work/openbox.log"

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
size_of() { xwininfo -id "$1" | awk '/^  Width:/{w=$2} /^  Height:/{h=$2} END{print w "x" h}'; }
# The frame of every visible game window lies inside the screen of WIDTHxHEIGHT.
all_inside() {  # all_inside WIDTH HEIGHT
    local id x y w h ok=0
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        read -r x y w h < <(xwininfo -id "$id" -frame 2>/dev/null |
            awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /^  Width:/{w=$2} /^  Height:/{h=$2}
                 END{print x, y, w, h}')
        [ -z "$w" ] && continue
        if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$1" ] || [ $((y + h)) -gt "$2" ]; then
            echo "  window $id ($(xdotool getwindowname "$id")) at ${x},${y} size ${w}x${h}"
            ok=1
        fi
    done
    return $ok
}
start_game() {  # start_game [VARIABLE=VALUE...]
    env "$@" "$game" >"$work/game.out" 2>"$work/game.err" &
    pid=$!
    title=$(session_wait_window "Valdoria RPG") || { echo "FAIL: no title window"; cat "$work/game.err"; xrandr; exit 1; }
    sleep 0.5
}
stop_game() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }

# --- The scale on 1920 x 1200, with and without Qt's settings
start_game
base=$(size_of "$title")
stop_game
check "the title window at scale 2 is twice its design size ($base)" test "$base" = "952x828"
for setting in QT_SCALE_FACTOR=1.5 QT_SCREEN_SCALE_FACTORS=1.5 QT_SCALE_FACTOR=2 QT_FONT_DPI=192; do
    start_game "$setting"
    check "$setting: the title window keeps its size at the game's scale" test "$(size_of "$title")" = "$base"
    stop_game
done

# --- The screen shrinks in a battle
start_game
eval "$(xdotool getwindowgeometry --shell "$title")"
# "Battle" sits at 2880..4215 x 3400..3775 twips: at scale 2, 15 twips are 2 pixels.
xdotool mousemove $((X + 2 * 237)) $((Y + 2 * 239)) click 1
battle=$(session_wait_window "Valdoria RPG" "$title") || { echo "FAIL: no battle window"; exit 1; }
check "the battle window at scale 2" test "$(size_of "$battle")" = "954x1036"
xrandr -s 1024x768 2>/dev/null || xrandr --fb 1024x768
sleep 2
battle=$(session_wait_window "Valdoria RPG") || { echo "FAIL: no battle window after the change"; exit 1; }
check "the battle window at scale 1 after the screen shrank" test "$(size_of "$battle")" = "477x518"
check "every window lies on the 1024 x 768 screen" all_inside 1024 768
# The command window opens on the smaller screen when a turn comes.
attacks=$(session_wait_window "Attacks") && check "the command window lies on the screen" all_inside 1024 768
check "the game lives on" kill -0 "$pid"
stop_game
check "nothing printed" test ! -s "$work/game.err"

# --- At scale 1 the windows only move: the title window near the corner of the larger screen
xrandr -s 1920x1200 2>/dev/null || xrandr --fb 1920x1200
sleep 1
start_game VALDORIA_SCALE=1
xdotool windowmove "$title" 1400 900
sleep 0.5
xrandr -s 1024x768 2>/dev/null || xrandr --fb 1024x768
sleep 2
check "the title window keeps its size at scale 1" test "$(size_of "$title")" = "476x414"
check "the title window was moved onto the 1024 x 768 screen" all_inside 1024 768
stop_game

echo "$failures failed"
[ "$failures" -eq 0 ]
