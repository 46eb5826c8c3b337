#!/usr/bin/env bash
# The game's windows under a real window manager: starts the game under Xvfb with openbox at 1280 x 1024, clicks
# into a battle, waits for the command window "Attacks", and checks it with the window manager's own records:
#  - it is transient for the battle window and stays above it after a click on a monster's name;
#  - its frame asks for no minimise, maximise or close, and the window manager offers no maximise or resize;
#  - a close request from the window manager (Alt+F4) leaves it open;
#  - it takes the keyboard when it opens; once a name click gave the battle window the keyboard, the turn's
#    repeated showing does not take it back;
#  - minimised by force, the next full gauge tick brings it back, above the battle window.
# usage: wm_test.sh GAME [SHOT.png]   (exit 77: skipped, a tool is missing)
set -u
game=$1 shot=${2:-}
for tool in Xvfb openbox xdotool xprop xwininfo xev; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

d=120
while [ -e /tmp/.X$d-lock ] || [ -e /tmp/.X11-unix/X$d ]; do d=$((d + 1)); done
work=$(mktemp -d)
Xvfb :$d -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
wm="" app=""
cleanup() {
    for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=:$d
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Waits up to $1 tenths of a second for the command $2... to succeed.
wait_for() {
    local tenths=$1; shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 | grep .; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
inside_origin() {  # the window's inside on the screen: "X Y"
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
}
click_at() { xdotool mousemove "$1" "$2" click 1; }
# Window ids in the window manager's stacking order, bottom first, as decimal numbers.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r id; do echo $((id)); done; }
above() {  # above A B: A lies above B in the window manager's stacking order
    local i=0 ia=-1 ib=-1 id
    for id in $(stacking); do
        [ "$id" = "$1" ] && ia=$i
        [ "$id" = "$2" ] && ib=$i
        i=$((i + 1))
    done
    [ "$ia" -ge 0 ] && [ "$ib" -ge 0 ] && [ "$ia" -gt "$ib" ]
}
state_of() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1 | while read -r id; do echo $((id)); done; }

"$game" >"$work/game.log" 2>&1 &
app=$!

# The title window; "Battle" lies at 3547, 3587 twips in it (scale 1 at 1280 x 1024: 15 twips a pixel).
wait_for 100 visible_window '^Valdoria RPG$' >/dev/null || { echo "FAIL: the title window never showed"; cat "$work/game.log"; exit 1; }
title=$(visible_window '^Valdoria RPG$')
wait_for 50 viewable "$title"
sleep 0.5
read -r tx ty < <(inside_origin "$title")
click_at $((tx + 236)) $((ty + 239))

# The battle window replaces the title; the hero's gauge fills in about 3.6 s, then "Attacks" opens.
attacks=""
find_attacks() { attacks=$(visible_window '^Attacks$'); [ -n "$attacks" ] && viewable "$attacks"; }
if ! wait_for 100 find_attacks; then
    echo "FAIL: \"Attacks\" did not open within 10 s"
    exit 1
fi
battle=$(visible_window '^Valdoria RPG$')
[ -n "$battle" ] || { echo "FAIL: no battle window"; exit 1; }
pass "\"Attacks\" opened (window $attacks, battle window $battle)"
is_active() { [ "$(active_window)" = "$1" ]; }
if wait_for 10 is_active "$attacks"; then pass "it took the keyboard when it opened"
else fail "the keyboard is with window $(active_window), not \"Attacks\", after it opened"; fi

transient=$(xprop -id "$attacks" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
if [ -n "$transient" ] && [ $((transient)) -eq "$battle" ]; then pass "\"Attacks\" is transient for the battle window"
else fail "\"Attacks\" is transient for ${transient:-nothing}, not the battle window $battle"; fi

# The frame asks for what the design has: move only (Motif functions without minimise 8, maximise 16, close 32).
motif=$(xprop -id "$attacks" _MOTIF_WM_HINTS | grep -o '0x[0-9a-f]*' | head -2 | tr '\n' ' ')
read -r mflags mfunctions <<<"$motif"
if [ -n "${mflags:-}" ] && (( (mflags & 1) && !(mfunctions & (1 | 8 | 16 | 32)) )); then
    pass "its frame asks for no minimise, maximise or close (Motif hints $motif)"
else
    fail "its frame asks for more than it should (Motif hints: ${motif:-none})"
fi
allowed=$(xprop -id "$attacks" _NET_WM_ALLOWED_ACTIONS)
if grep -q -e MAXIMIZE -e RESIZE -e FULLSCREEN <<<"$allowed"; then fail "the window manager offers $allowed"
else pass "the window manager offers no maximise, resize or full screen"; fi
echo "   (openbox offers: $(sed 's/.*= //; s/_NET_WM_ACTION_//g' <<<"$allowed"))"

# A click on the first monster's name (120, 5520 twips, 1575 x 255, below the menu bar) aims at it and raises the
# battle window's own stacking: "Attacks" must stay above.
read -r bx by < <(inside_origin "$battle")
click_at $((bx + 60)) $((by + 376 + 20))
sleep 0.3
if above "$attacks" "$battle"; then pass "after a click on a monster's name \"Attacks\" stays above the battle window"
else fail "after a click on a monster's name \"Attacks\" fell behind: stacking $(stacking | tr '\n' ' ')"; fi
sleep 0.6  # several full gauge ticks show "Attacks" again meanwhile
if [ "$(active_window)" = "$battle" ]; then pass "the battle window keeps the keyboard while the turn waits"
else fail "the keyboard went to window $(active_window), not the battle window $battle, after the name click"; fi
if above "$attacks" "$battle"; then pass "still above after the turn's ticks"
else fail "\"Attacks\" fell behind after the turn's ticks: stacking $(stacking | tr '\n' ' ')"; fi

# The window manager's close request (Alt+F4 on the active window) leaves the command window open.
xdotool windowactivate --sync "$attacks" 2>/dev/null
xdotool key alt+F4
sleep 0.5
if viewable "$attacks"; then pass "Alt+F4 leaves \"Attacks\" open"
else fail "Alt+F4 closed \"Attacks\""; fi

# Minimised by force: the next full gauge tick (every 60 ms while the turn waits) brings it back. It can come back
# before a look at it, so its state and its unmapping are followed meanwhile (a state may change twice between two
# readings; the unmapping is an event and cannot be missed).
xprop -spy -id "$attacks" _NET_WM_STATE >"$work/states" 2>/dev/null &
spy=$!
stdbuf -oL xev -id "$attacks" -event structure >"$work/events" 2>/dev/null &
watch=$!
sleep 0.3
xdotool windowminimize "$attacks"
sleep 1.5
kill "$spy" $watch 2>/dev/null
if grep -q UnmapNotify "$work/events" || grep -q _NET_WM_STATE_HIDDEN "$work/states"; then
    pass "minimised by force"
    if viewable "$attacks" && ! state_of "$attacks" | grep -q _NET_WM_STATE_HIDDEN; then
        pass "the next full tick brought \"Attacks\" back"
    else
        fail "\"Attacks\" stayed minimised (state: $(state_of "$attacks" | sed 's/.*= //'))"
    fi
    if viewable "$battle" && above "$attacks" "$battle"; then pass "back above the battle window, which is shown"
    else fail "after coming back: battle window viewable=$(viewable "$battle" && echo yes || echo no), stacking $(stacking | tr '\n' ' ')"; fi
else
    fail "xdotool windowminimize did not minimise \"Attacks\" (states seen: $(tr '\n' ' ' <"$work/states"))"
fi

if [ -n "$shot" ] && command -v import >/dev/null; then import -window root "$shot"; fi
if ! kill -0 "$app" 2>/dev/null; then fail "the game ended on its own"; cat "$work/game.log"; fi
[ "$failures" -eq 0 ] && echo "all window manager checks passed"
exit $((failures > 0))
