#!/usr/bin/env bash
# The game in full screen under a Wayland compositor (weston, headless, 1280 x 800) with Qt's Wayland platform: the
# surface is shown full screen at the screen's size, the battle and its command window come inside it, and the
# game stays whole. No input can be sent to a Wayland client from outside: the driver's own commands click (see
# driver/wm_driver.cpp).
# usage: full_screen_wayland.sh DRIVER   (exit 77: skipped, weston or Qt's Wayland platform is missing)
set -u
driver=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
plugin=$(find /usr/lib/*/qt6/plugins/platforms -name 'libqwayland-generic.so' 2>/dev/null | head -1)
[ -n "$plugin" ] || { echo "SKIP: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/xdg HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
app=""
cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "$app" ] && kill "$app" 2>/dev/null
    session_stop
    rm -rf "$work"
}
trap cleanup EXIT
socket=valdoria-full-screen
session_start_weston $socket "$work/weston.log" --backend=headless-backend.so --width=1280 --height=800 ||
    { echo "FAIL: weston did not start"; cat "$work/weston.log"; exit 1; }

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
wait_for() { local n=$1; shift; for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done; return 1; }
# shellcheck source=driver/pipe.sh
. "$here/driver/pipe.sh"
driver_start env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland \
    VALDORIA_DRIVER_FULLSCREEN=1 "$driver"
full() { [ "$(ask surface)" = "full 1280x800" ]; }
shown() { [ "$(ask state "$1" | cut -d' ' -f1)" = shown ]; }
check "the title in the surface, shown full screen at the screen's size" wait_for 100 full
check "the title window shows" shown frmBegin
[ "$(ask click frmBegin.lblBattle)" = ok ] || { echo "FAIL: \"Battle\" could not be clicked"; failures=$((failures + 1)); }
check "the battle window shows" wait_for 30 shown frmMain
check "\"Attacks\" opens inside the surface" wait_for 100 shown frmAttack
check "the surface is still full screen" full
check "the game stayed whole" kill -0 "$app"
ask quit >/dev/null
wait "$app" 2>/dev/null
app=""
[ "$failures" = 0 ] || { echo "   the game said:"; sed 's/^/   | /' "$work/game.log" | head -20; }
echo "matrix weston 1280x800 fullscreen=$([ "$failures" = 0 ] && echo ok || echo FAIL)"
[ "$failures" = 0 ]
