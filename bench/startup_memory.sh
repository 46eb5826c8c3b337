#!/usr/bin/env bash
# startup_memory.sh [BUILD_DIR] [RUNS]
# Under a private X server (Xvfb): the time from launching the game to its title window being shown (several runs),
# then the game's memory in a battle with music: it clicks "Battle", lets the battle run 10 s and reads the
# resident size from /proc. Needs the Debian packages xvfb and xdotool, and a build of the game in BUILD_DIR/bin.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-5}
game=$build/bin/valdoria
[ -x "$game" ] || { echo "startup_memory.sh: $game not found; build the game first" >&2; exit 2; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "startup_memory.sh: needs Xvfb and xdotool (Debian packages xvfb, xdotool)" >&2; exit 2; }

display=99
while [ -e /tmp/.X$display-lock ] || [ -e /tmp/.X11-unix/X$display ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=""
trap 'kill $pid $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
export DISPLAY=:$display
unset QT_QPA_PLATFORM

# Waits until a visible window with exactly this title exists; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 2000); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
  done
  return 1
}

echo "Launch to title window shown, $runs runs:"
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$game" >/dev/null 2>&1 &
  pid=$!
  wait_window "Valdoria RPG" >/dev/null
  end=$(date +%s%N)
  echo "  run $run: $(( (end - start) / 1000000 )) ms"
  kill $pid; wait $pid 2>/dev/null || true
done

"$game" >/dev/null 2>&1 &
pid=$!
title=$(wait_window "Valdoria RPG")
eval "$(xdotool getwindowgeometry --shell "$title")"
# "Battle" sits at 2880..4215 x 3400..3775 twips inside the title window (15 twips a pixel at scale 1).
xdotool mousemove $((X + 237)) $((Y + 239)) click 1
sleep 10
echo "Memory after 10 s of battle with music (pid $pid):"
grep -E '^(VmRSS|VmHWM)' /proc/$pid/status | sed 's/^/  /'
echo "  threads: $(ls /proc/$pid/task | wc -l)"
