#!/usr/bin/env bash
# The game under a Wayland compositor (weston, headless) with Qt's Wayland platform, where the compositor places
# the windows and a title bar drawn by Qt offers minimise on every window: a battle's turn cannot be stranded.
#   the title, "Battle", "Attacks" opens; minimised from its title bar it is back at once; played on, the next
#   opening comes; a victory shows its window, which keeps the keyboard when a turn comes meanwhile; the game stays
#   whole.
# Then through XWayland, with weston's own X window manager: "Attacks" opens where the game places it (beside or
# around the battle window), at its first opening and the next, owned by the battle window and with the keyboard.
# Then the platform choice: in a Wayland session that also has an X server (Xvfb for XWayland here), the game
# goes through the X server unless QT_QPA_PLATFORM says otherwise.
# No input can be sent to a Wayland client from outside: the driver's own commands click (see driver/wm_driver.cpp).
# The last line sums the checks up for the matrix in docs/desktops.md.
# usage: wayland_test.sh DRIVER   (exit 77: skipped, weston or Qt's Wayland platform is missing)
set -u
driver=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
plugin=$(find /usr/lib/*/qt6/plugins/platforms -name 'libqwayland-generic.so' 2>/dev/null | head -1)
[ -n "$plugin" ] || { echo "SKIP: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/xdg HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
app=""
cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "$app" ] && kill "$app" 2>/dev/null
    session_stop
    rm -rf "$work"
}
trap cleanup EXIT

socket=valdoria-wayland
# weston draws into a window of its own on a private X server, where it has a seat with a keyboard and a pointer;
# its headless backend has none, so that no window there ever has the keyboard (the checks of who has it are then
# left out). Without Xvfb, headless.
backend=headless-backend.so
if command -v Xvfb >/dev/null && session_start_x 1280x1024; then
    backend=x11-backend.so
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
xwayland=""
command -v Xwayland >/dev/null && xwayland=--xwayland
session_start_weston $socket "$work/weston.log" --backend=$backend $xwayland --use-pixman --width=1280 --height=1024 ||
    { echo "FAIL: weston did not start"; cat "$work/weston.log"; exit 1; }

failures=0 matrix=""
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
note() { matrix+=" $1=$2"; }
check() {  # check CELL DESCRIPTION COMMAND...
    local cell=$1 what=$2; shift 2
    if "$@"; then echo "ok: $what"; note "$cell" ok; else fail "$what"; note "$cell" FAIL; fi
}
wait_for() {
    local tenths=$1; shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# A turn comes while the victory window waits for its answer: "Attacks" leaves it the keyboard, as on X11 (the
# compositor gives the keyboard to every window it maps: the turn's window opens once the victory is answered).
victory_keeps_keyboard() {
    victory_active() { [ "$(ask state frmBattleWin | cut -d' ' -f3)" = active ]; }
    if [ "$backend" = headless-backend.so ]; then
        echo "refused: weston's headless backend has no keyboard"; note victory_keyboard refused
        return
    fi
    if ! wait_for 30 victory_active; then
        fail "the victory window did not get the keyboard"; note victory_keyboard FAIL
        return
    fi
    ask set frmMain.lbluserlife.Caption 300 >/dev/null
    ask set frmMain.lblUserAttack.Caption 60 >/dev/null  # the user's turn at the next tick
    turn_came() { [ "$(ask get frmAttack.Visible)" = true ]; }
    wait_for 30 turn_came || { fail "no turn came while the victory window waited"; note victory_keyboard FAIL; return; }
    sleep 1
    check victory_keyboard "a turn that comes while the victory window waits leaves it the keyboard" victory_active
    ask click frmBattleWin >/dev/null
    check after_victory "answered, the victory window gives way to the turn's window" wait_for 50 shown frmAttack
}

# shellcheck source=driver/pipe.sh
. "$here/driver/pipe.sh"
driver_start env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland "$driver"
shown() { [ "$(ask state "$1" | cut -d' ' -f1)" = shown ]; }
state_is() { [ "$(ask state "$1" | cut -d' ' -f1-2)" = "$2" ]; }

check title "the title window shows on Wayland" wait_for 100 shown frmBegin
[ "$(ask click frmBegin.lblBattle)" = ok ] || fail "\"Battle\" could not be clicked"
check battle "the battle window shows" wait_for 30 shown frmMain
check attacks "\"Attacks\" opens" wait_for 100 shown frmAttack
ask minimise frmAttack >/dev/null
sleep 0.5
check minimise "minimised from its title bar, \"Attacks\" is back at once" state_is frmAttack "shown normal"
# Played on: the first entry of the user's Fight list, then the next turn's window opens again.
ask set frmAttack.cmbUAttacks.ListIndex 0 >/dev/null
closed() { ! shown frmAttack; }
if wait_for 20 closed; then
    check next_turn "the next turn opens \"Attacks\" again" wait_for 100 shown frmAttack
else
    note next_turn "ok(still open for the ally)"
fi
# The turn that waits is played, so that the next one opens while the victory window is up.
for _ in 1 2 3; do
    shown frmAttack || break
    if [ "$(ask where frmAttack.cmbUAttacks)" != none ]; then ask set frmAttack.cmbUAttacks.ListIndex 0 >/dev/null
    else ask set frmAttack.cmbAattacks.ListIndex 0 >/dev/null; fi
    wait_for 20 closed
done
ask set frmMain.lblalldead.Caption 0 >/dev/null
check victory "a victory shows the victory window" wait_for 30 shown frmBattleWin
victory_keeps_keyboard
shown frmBattleWin && ask click frmBattleWin >/dev/null
check whole "the game stayed whole" kill -0 "$app"
ask quit >/dev/null
wait "$app" 2>/dev/null
app=""

# "Attacks" where the game asked for it: its inside on the X server within the frame's size of the place the game
# gave it (weston's frame, a few pixels, is not known to the game), and owned by the battle window.
attacks_where_asked() {
    local asked id inside owner battle
    read -r -a asked <<<"$(ask frame frmAttack)"
    id=$(xdotool search --onlyvisible --name '^Attacks$' 2>/dev/null | head -1)
    battle=$(xdotool search --onlyvisible --name '^Valdoria RPG$' 2>/dev/null | head -1)
    [ -n "$id" ] && [ -n "$battle" ] && [ "${#asked[@]}" -eq 4 ] || return 1
    inside=($(xwininfo -id "$id" | awk '/Absolute upper-left/ {print $4}'))
    owner=$(xprop -id "$id" WM_TRANSIENT_FOR | awk '{print $NF}')
    echo "   asked ${asked[0]},${asked[1]}, opened at ${inside[0]},${inside[1]}," \
        "owner $owner (battle $(printf 0x%x "$battle"))"
    [ $((inside[0] - asked[0])) -ge 0 ] && [ $((inside[0] - asked[0])) -le 40 ] &&
        [ $((inside[1] - asked[1])) -ge 0 ] && [ $((inside[1] - asked[1])) -le 40 ] &&
        [ "$((owner))" -eq "$battle" ]
}
attacks_active() { [ "$(ask state frmAttack)" = "shown normal active" ]; }
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1)
if [ -n "$xwayland" ] && [ -n "$xdisplay" ] && command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
    saved=${DISPLAY:-}
    export DISPLAY=$xdisplay
    mv "$work/answers" "$work/answers.wayland"
    rm -f "$work/commands"
    driver_start env QT_QPA_PLATFORM=xcb "$driver"
    wait_for 100 shown frmBegin && ask click frmBegin.lblBattle >/dev/null
    wait_for 100 shown frmAttack && sleep 0.5
    check xwayland_place "through XWayland, \"Attacks\" opens where the game placed it, owned by the battle window" \
        attacks_where_asked
    check xwayland_keyboard "through XWayland, \"Attacks\" has the keyboard" wait_for 20 attacks_active
    ask set frmAttack.cmbUAttacks.ListIndex 0 >/dev/null
    wait_for 20 closed && wait_for 100 shown frmAttack; sleep 0.5
    check xwayland_again "through XWayland, the next opening is where the game placed it too" attacks_where_asked
    ask quit >/dev/null
    wait "$app" 2>/dev/null
    app=""
    if [ -n "$saved" ]; then export DISPLAY=$saved; else unset DISPLAY; fi
fi

# The platform choice, with the game itself: a Wayland session with an X server as well goes through the X server.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && [ $# -ge 2 ]; then
    game=$2
    [ -n "${DISPLAY:-}" ] || session_start_x 1280x1024 || fail "Xvfb did not start"
    env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland "$game" >"$work/game2.log" 2>&1 &
    app=$!
    on_x() { xdotool search --onlyvisible --name '^Valdoria RPG$' >/dev/null 2>&1; }
    check xwayland "in a Wayland session with an X server the game goes through the X server" wait_for 100 on_x
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    app=""
fi

[ -s "$work/game.log" ] && { echo "   the game said:"; sed 's/^/   | /' "$work/game.log" | head -20; }
echo "matrix weston 1280x1024$matrix"
[ "$failures" -eq 0 ] && echo "all Wayland checks passed"
exit $((failures > 0))
