#!/usr/bin/env bash
# The game on two monitors side by side (two Xvfb screens joined by Xinerama, 1280 x 1024 each) under openbox:
#  - the title moved to the right monitor: "Battle" opens the battle window there, and "Attacks" beside it;
#  - the battle window dragged to the left monitor: the next "Attacks" opens beside it there, and so does the
#    victory window.
# usage: screens_test.sh DRIVER   (exit 77: skipped, a tool is missing)
set -u
driver=$1
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/xdg HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
pids=()
cleanup() {
    exec 3>&- 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
d=140
while [ -e /tmp/.X$d-lock ] || [ -e /tmp/.X11-unix/X$d ]; do d=$((d + 1)); done
Xvfb :$d +xinerama -screen 0 1280x1024x24 -screen 1 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$d
unset QT_QPA_PLATFORM
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >"$work/wm.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

failures=0
check() {
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
wait_for() {
    local tenths=$1; shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 | grep .; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
left_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/{print $4}'; }
on_right() { [ "$(left_of "$1")" -ge 1280 ]; }
on_left() { local x; x=$(left_of "$1"); [ "$x" -ge 0 ] && [ "$x" -lt 1280 ]; }
click_centre() {
    local x y w h
    read -r x y w h <<<"$1"
    [[ "$x $y $w $h" =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] || { echo "   (nothing to click: $1)"; return 1; }
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

mkfifo "$work/commands"
"$driver" <"$work/commands" >"$work/answers" 2>"$work/game.log" &
pids+=($!)
app=$!
exec 3>"$work/commands"
# ask COMMAND...: its one-line answer. (Often run in a subshell: the answers are counted in their file.)
ask() {
    local before
    before=$(wc -l <"$work/answers")
    echo "$*" >&3
    for _ in $(seq 100); do
        [ "$(wc -l <"$work/answers")" -gt "$before" ] && { sed -n "$((before + 1))p" "$work/answers"; return 0; }
        sleep 0.05
    done
    echo "no answer"
}

wait_for 150 visible_window '^Valdoria RPG$' >/dev/null || { echo "FAIL: no title window"; cat "$work/game.log"; exit 1; }
title=$(visible_window '^Valdoria RPG$')
wait_for 50 viewable "$title"
sleep 0.5
xdotool windowmove --sync "$title" 1700 200
sleep 0.5
check "the title window moved to the right monitor" on_right "$title"
click_centre "$(ask where frmBegin.lblBattle)"
sleep 1
battle=$(visible_window '^Valdoria RPG$')
check "the battle window opened on the right monitor, where the title was" on_right "$battle"
attacks=""
find_attacks() { attacks=$(visible_window '^Attacks$') && viewable "$attacks"; }
wait_for 100 find_attacks || { echo "FAIL: \"Attacks\" did not open"; exit 1; }
check "\"Attacks\" opened on the right monitor, beside the battle window" on_right "$attacks"

# The player drags the battle window to the left monitor and plays the turn; the next opening follows it.
xdotool windowmove --sync "$battle" 100 100
sleep 0.3
check "the battle window moved to the left monitor" on_left "$battle"
ask set frmAttack.cmbUAttacks.ListIndex 0 >/dev/null
for _ in 1 2 3; do
    sleep 0.5
    viewable "$attacks" || break
    ask set frmAttack.cmbAattacks.ListIndex 0 >/dev/null
done
wait_for 100 find_attacks
sleep 0.3
check "the next \"Attacks\" opened on the left monitor, beside the moved battle window" on_left "$attacks"
ask set frmMain.lblalldead.Caption 0 >/dev/null
victory=""
find_victory() { victory=$(visible_window '^You Won!$') && viewable "$victory"; }
wait_for 50 find_victory
check "the victory window opened on the left monitor, with the battle window" on_left "$victory"
check "the game stayed whole" kill -0 "$app"
ask quit >/dev/null
[ "$failures" -eq 0 ] && echo "all two-monitor checks passed"
exit $((failures > 0))
