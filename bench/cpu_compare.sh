#!/usr/bin/env bash
# cpu_compare.sh [BUILD_DIR] [SECONDS]
# Runs, side by side in one private X server (Xvfb), the desktop host showing a window with ten 60 ms timers and
# one 1 ms timer (bench_desktop_timers) and a bare Qt window with ten plain 60 ms QTimers (bench_bare_qt_timers),
# for SECONDS (default 30), measures the CPU time of each with GNU time -v and prints both.
# Needs: xvfb and time (Debian packages), and a build with the desktop host (bench programs in BUILD_DIR/bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
seconds=${2:-30}
bin=$build/bin
for program in bench_desktop_timers bench_bare_qt_timers; do
  [ -x "$bin/$program" ] || { echo "cpu_compare.sh: $bin/$program not found; build with the desktop host first" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "cpu_compare.sh: Xvfb not found (Debian package xvfb)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "cpu_compare.sh: GNU time not found (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
display=99
while [ -e /tmp/.X$display-lock ] || [ -e /tmp/.X11-unix/X$display ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done

export DISPLAY=:$display
unset QT_QPA_PLATFORM
/usr/bin/time -v -o "$work/ours.time" "$bin/bench_desktop_timers" "$seconds" >"$work/ours.out" 2>"$work/ours.err" &
ours=$!
/usr/bin/time -v -o "$work/bare.time" "$bin/bench_bare_qt_timers" "$seconds" >"$work/bare.out" 2>"$work/bare.err" &
bare=$!
wait $ours $bare

report() {  # report LABEL TIMEFILE OUTFILE
  local user system
  user=$(sed -n 's/^\s*User time (seconds): //p' "$2")
  system=$(sed -n 's/^\s*System time (seconds): //p' "$2")
  awk -v label="$1" -v u="$user" -v s="$system" -v secs="$seconds" \
    'BEGIN { printf "%-46s user %6.2f s  system %6.2f s  total %6.2f s  (%.2f%% of one core)\n", label, u, s, u + s, 100 * (u + s) / secs }'
  sed 's/^/    /' "$3"
}
echo "CPU time over ${seconds} s under Xvfb, both programs running side by side:"
report "desktop host, 10 x 60 ms + 1 x 1 ms timers:" "$work/ours.time" "$work/ours.out"
report "bare Qt window, 10 x 60 ms QTimers:" "$work/bare.time" "$work/bare.out"
