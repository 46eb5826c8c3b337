#!/usr/bin/env bash
# screen_reader_test.sh GAME [CLIENT_ARGUMENTS...]
# The game read and played through a screen reader's bus: a private D-Bus session with its own accessibility bus
# (at-spi2-core) and a private X server, accessibility switched on for the game as a screen reader does it; a
# Python AT-SPI client (screen_reader_client.py) reads the title, the info window, the battle and the victory window
# by name and role, presses "Battle" and the monsters' names, uses Fight through the list and wins a battle, and
# listens to what the game announces (kept in announcements.log, printed at the end). Exits 77 (skipped) when Xvfb,
# dbus-run-session, at-spi2-core or Python's Atspi are missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
if [ "${1:-}" != "--inside" ]; then
    game=${1:?usage: screen_reader_test.sh GAME [CLIENT_ARGUMENTS...]}
    for tool in Xvfb dbus-run-session; do
        command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    [ -x $launcher ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null ||
        { echo "SKIP: Python's Atspi (python3-gi, gir1.2-atspi-2.0) is not installed"; exit 77; }
    # A session bus of the test's own, which the accessibility bus and the game find.
    exec dbus-run-session -- bash "$0" --inside "$@" 2> >(grep -v "fd limit\|dbus-daemon\|SpiRegistry" >&2)
fi
shift
game=$1
shift
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; session_stop; rm -rf "$work"; }
trap cleanup EXIT
session_start_x 1280x1024 || { echo "SKIP: Xvfb did not start"; exit 77; }
# The accessibility bus's socket lies in the runtime folder, else in ~/.cache/at-spi/bus for every copy of this test
# on the machine alike: a copy started meanwhile takes the path over, and the game, the client and the keys it
# synthesises (through that bus's registry, into that copy's X server) end up on the other copy's bus.
mkdir -m 700 "$work/xdg" "$work/config"
export XDG_RUNTIME_DIR=$work/xdg
$launcher --launch-immediately >/dev/null 2>&1 &
session_pids+=($!)
# The accessibility bus is up once it answers for its address; the game looks for it once, as it starts.
bus_up=""
for _ in $(seq 1200); do  # 60 s: a loaded machine starts it slowly
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 &&
        { bus_up=1; break; }
    sleep 0.05
done
[ -n "$bus_up" ] || { echo "FAIL: the accessibility bus did not start"; exit 1; }
# What a screen reader switches on for the whole session; no sound server, so the game is silent.
env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 VALDORIA_SCALE=1 XDG_CONFIG_HOME=$work/config \
    PULSE_SERVER=unix:$work/no-sound "$game" >"$work/game.log" 2>&1 &
pid=$!
started=$EPOCHREALTIME
/usr/bin/python3 "$here/screen_reader_client.py" "$work/announcements.log" "$@"
status=$?
echo "the client took $(( ${EPOCHREALTIME%.*} - ${started%.*} )) s"
echo "--- announced and focused, as a screen reader heard it:"
cat "$work/announcements.log"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the game is gone"; cat "$work/game.log"; status=1
fi
exit $status
