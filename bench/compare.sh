#!/usr/bin/env bash
# compare.sh [BUILD_DIR] [RUNS] [SECONDS]      (VALDORIA_SOUNDFONT=FILE picks the SoundFont for both sides)
# The game against two yardsticks, side by side, each program under its own private X server (so that each X
# server's CPU is that program's), all running at the same time, with one private PulseAudio sound server with a
# null sink for the rows with music; medians of RUNS runs (default 3; 3 RUNS + 2 for the start-up):
#   - the bare window: a bare Qt 6 window of the battle window's size with ten 60 ms QTimers (bench_bare_qt_timers);
#   - the label: a 477x518 QLabel whose text ten 60 ms QTimers set about 17 times a second, the least a display at
#     the game's pace does (bench_label_baseline); it also stands for a bare window showing one line of text.
# Rows:
#   - launch to the title window mapped, and to its first frame drawn, against the label (a window with a line of
#     text: like the game, it asks for the fonts and, with no session bus, for the D-Bus session) and the bare
#     window launched the same way, one after the other on the same X server (bench_launch_timer's clock);
#   - CPU time in battle at scale 1 and at scale 2, over SECONDS (default 10) of battle, and the CPU of each
#     program's X server;
#   - wake-ups of the main thread a second in battle (its voluntary context switches: each time it slept and
#     woke);
#   - resident memory after 10 s of battle at scale 1 and 2, with no sound device;
#   - the same with the battle music playing through the sound server, against the bare window plus the size of
#     the SoundFont the game loads;
#   - CPU with the battle music playing, against the bare window plus the `fluidsynth` command playing the same
#     file with the same SoundFont into the same server.
# Prints one table, each figure with its ratio to each yardstick, and the load average at each run's start and
# end. A benchmark, not a test: nothing fails on a figure, and it exits 0 once the table is printed. The
# machine's other load moves every figure; the ratios, measured side by side, move much less.
# Needs the Debian packages xvfb, xdotool, pulseaudio, pulseaudio-utils and fluidsynth, and a build of the game and
# the bench programs in BUILD_DIR/bin (bench_launch_timer needs libxcb-damage0-dev).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-3}
launches=$((3 * runs + 2))
seconds=${3:-10}
game=$build/bin/valdoria
bare=$build/bin/bench_bare_qt_timers
label=$build/bin/bench_label_baseline
launchTimer=$build/bin/bench_launch_timer
for program in "$game" "$bare" "$label" "$launchTimer"; do
    [ -x "$program" ] || {
        echo "compare.sh: $program not found; build valdoria and the bench_bare_qt_timers, bench_label_baseline" \
            "and bench_launch_timer programs" >&2
        exit 2
    }
done
for tool in Xvfb xdotool pulseaudio pactl fluidsynth; do
    command -v $tool >/dev/null || { echo "compare.sh: $tool not found (see the header for the packages)" >&2; exit 2; }
done
# shellcheck source=../scripts/desktop_session.sh
. "$here/../scripts/desktop_session.sh"

work=$(mktemp -d)
running=()
cleanup() {
    local pid
    for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${running[@]}"; do wait "$pid" 2>/dev/null || true; done
    # A server's end by the signal is its wait's status 143: under `set -e` that status would become the script's.
    session_stop || true
    rm -rf "$work"
}
trap cleanup EXIT
# One X server for each program: DISPLAY and the server's process.
declare -A display xserver
for who in game bare label; do
    session_start_x 1920x1080 || { echo "compare.sh: Xvfb did not start" >&2; exit 2; }
    display[$who]=$DISPLAY
    xserver[$who]=${session_pids[-1]}
done
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No sound device unless a row asks for the sound server.
export PULSE_SERVER=unix:$work/no-sound-server
session_start_sound "$work/pulse" || { echo "compare.sh: the sound server did not start" >&2; exit 2; }
soundServer=$PULSE_SERVER
export PULSE_SERVER=unix:$work/no-sound-server
export DISPLAY=${display[game]}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
# Nanoseconds on a processor, all of the process's threads; a thread's sleeps (its wake-ups), the main thread's.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status" 2>/dev/null || echo 0; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
per_second() { awk -v n="$1" -v unit="$2" -v s="$seconds" 'BEGIN { printf "%.2f", n / unit / s }'; }  # COUNT UNIT

# Launch to the first window mapped and to the first frame drawn, in milliseconds ("MAP FRAME"), on the game's X
# server, with nothing else on it.
launch_times() {  # launch_times PROGRAM ARGS...
    DISPLAY=${display[game]} "$launchTimer" "$@" 2>/dev/null || echo "nan nan"
}

# One battle run: starts the bare window and the label (and with music the fluidsynth command), then the game at
# SCALE, clicks "Battle", lets it settle and measures over the run's seconds. Appends "gameCpu bareCpu gameWake
# bareWake gameRss bareRss fluidCpu labelCpu labelWake labelRss gameX bareX labelX load1Start load1End" (CPU in %
# of one core, wake-ups a second, memory in kB, the X servers' CPU in % of one core, the load average over the
# last minute) to OUT.
battle_run() {  # battle_run SCALE MUSIC(0|1) OUT
    local scale=$1 music=$2 out=$3 barePid labelPid gamePid fluidPid="" title X Y
    local g0 b0 l0 f0=0 gw0 bw0 lw0 x0 g1 b1 l1 f1=0 gw1 bw1 lw1 x1 loadStart
    DISPLAY=${display[bare]} "$bare" 3600 >/dev/null 2>&1 &
    barePid=$!
    running+=($barePid)
    DISPLAY=${display[label]} "$label" 3600 >/dev/null 2>&1 &
    labelPid=$!
    running+=($labelPid)
    if [ "$music" = 1 ]; then export PULSE_SERVER=$soundServer; fi
    VALDORIA_SCALE=$scale "$game" >/dev/null 2>&1 &
    gamePid=$!
    running+=($gamePid)
    title=$(session_wait_window "Valdoria RPG")
    eval "$(xdotool getwindowgeometry --shell "$title")"
    # "Battle" sits at 2880..4215 x 3400..3775 twips in the title window (15 twips a pixel at scale 1).
    xdotool mousemove $((X + 237 * scale)) $((Y + 239 * scale)) click 1
    if [ "$music" = 1 ]; then
        fluidsynth -ni -g 0.4 "$soundFont" "$build/bin/Battle.mid" >/dev/null 2>&1 &
        fluidPid=$!
        running+=($fluidPid)
    fi
    export PULSE_SERVER=unix:$work/no-sound-server
    sleep 2
    loadStart=$(cut -d ' ' -f 1 /proc/loadavg)
    g0=$(cpu_ns $gamePid); b0=$(cpu_ns $barePid); l0=$(cpu_ns $labelPid)
    gw0=$(switches $gamePid); bw0=$(switches $barePid); lw0=$(switches $labelPid)
    x0=$(for who in game bare label; do cpu_ns "${xserver[$who]}"; done | paste -sd ' ')
    [ -n "$fluidPid" ] && f0=$(cpu_ns $fluidPid)
    sleep "$seconds"
    g1=$(cpu_ns $gamePid); b1=$(cpu_ns $barePid); l1=$(cpu_ns $labelPid)
    gw1=$(switches $gamePid); bw1=$(switches $barePid); lw1=$(switches $labelPid)
    x1=$(for who in game bare label; do cpu_ns "${xserver[$who]}"; done | paste -sd ' ')
    [ -n "$fluidPid" ] && f1=$(cpu_ns $fluidPid)
    # CPU in % of one core: nanoseconds / 1e7 a second.
    read -r xg0 xb0 xl0 <<<"$x0"
    read -r xg1 xb1 xl1 <<<"$x1"
    echo "$(per_second $((g1 - g0)) 10000000)" "$(per_second $((b1 - b0)) 10000000)" \
         "$(per_second $((gw1 - gw0)) 1)" "$(per_second $((bw1 - bw0)) 1)" \
         "$(rss_kb $gamePid)" "$(rss_kb $barePid)" "$(per_second $((f1 - f0)) 10000000)" \
         "$(per_second $((l1 - l0)) 10000000)" "$(per_second $((lw1 - lw0)) 1)" "$(rss_kb $labelPid)" \
         "$(per_second $((xg1 - xg0)) 10000000)" "$(per_second $((xb1 - xb0)) 10000000)" \
         "$(per_second $((xl1 - xl0)) 10000000)" "$loadStart" "$(cut -d ' ' -f 1 /proc/loadavg)" >>"$out"
    kill $gamePid $barePid $labelPid $fluidPid 2>/dev/null || true
    wait $gamePid $barePid $labelPid $fluidPid 2>/dev/null || true
    running=()
}
mb() { awk -v a="$1" -v b="${2:-0}" 'BEGIN { printf "%.1f", (a + b) / 1024 }'; }  # KB [KB]
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }

# The SoundFont the game picks (VALDORIA_SOUNDFONT, else the system's default General MIDI one), for both.
soundFont=$(readlink -f "${VALDORIA_SOUNDFONT:-$(ls /usr/share/sounds/sf2/default-GM.sf2 \
    /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/TimGM6mb.sf2 2>/dev/null | head -n 1)}")
export VALDORIA_SOUNDFONT=$soundFont
soundFontKb=$(( $(stat -c %s "$soundFont") / 1024 ))

echo "compare.sh: $game, $runs runs of ${seconds} s (start-up: $launches runs), on $(nproc) cores" >&2
launchLoad=$(cut -d ' ' -f 1 /proc/loadavg)
for _ in $(seq $launches); do
    launch_times "$game" >>"$work/start.game"
    launch_times "$label" 3600 >>"$work/start.label"
    launch_times "$bare" 3600 >>"$work/start.bare"
done
launchLoad+=-$(cut -d ' ' -f 1 /proc/loadavg)
for _ in $(seq "$runs"); do
    battle_run 1 0 "$work/scale1"
    battle_run 2 0 "$work/scale2"
    battle_run 2 1 "$work/music"
done

row() {  # row MEASURE UNIT AIM GAME BARE [LABEL]: each figure, and the game's ratio to each yardstick
    printf '| %-56s | %8s %-2s | %8s %-2s | %8s %-2s | %5s | %5s | %-13s |\n' "$1" "$4" "$2" "$5" "$2" "${6:--}" \
        "$([ -n "${6:-}" ] && echo "$2")" "$(ratio "$4" "$5")" "$([ -n "${6:-}" ] && ratio "$4" "$6" || echo -)" "$3"
}
col() { column_median "$1" "$2"; }  # col FILE COLUMN
echo
echo "Valdoria against a bare Qt window and a label kept up to date, side by side, medians of $runs runs" \
    "($launches for the start-up)"
printf '| %-56s | %11s | %11s | %11s | %5s | %5s | %-13s |\n' "Measure" "game" "bare window" "label" "/bare" \
    "/lbl" "aim"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "----------------------------------------------------------" "-------------" \
    "-------------" "-------------" "-------" "-------" "---------------"
start() { column_median "$work/start.$1" "$2"; }  # start WHO COLUMN
row "launch -> title window mapped" ms "<= 1.05 label" "$(start game 1)" "$(start bare 1)" "$(start label 1)"
row "launch -> first frame drawn" ms "<= 1.05 label" "$(start game 2)" "$(start bare 2)" "$(start label 2)"
for scale in 1 2; do
    f=$work/scale$scale
    row "CPU in battle, scale $scale (% of a core)" % "<= 0.6 label" "$(col "$f" 1)" "$(col "$f" 2)" "$(col "$f" 8)"
    row "  its X server's CPU, scale $scale (% of a core)" % "" "$(col "$f" 11)" "$(col "$f" 12)" "$(col "$f" 13)"
    row "main-thread wake-ups a second in battle, scale $scale" /s "<= 18/s" "$(col "$f" 3)" "$(col "$f" 4)" \
        "$(col "$f" 9)"
done
row "resident memory after 10 s of battle, no sound, scale 1" MB "<= 1.1 label" "$(mb "$(col "$work/scale1" 5)")" \
    "$(mb "$(col "$work/scale1" 6)")" "$(mb "$(col "$work/scale1" 10)")"
row "resident memory after 10 s of battle, no sound, scale 2" MB "<= 1.2 label" "$(mb "$(col "$work/scale2" 5)")" \
    "$(mb "$(col "$work/scale2" 6)")" "$(mb "$(col "$work/scale2" 10)")"
row "the same with music through the sound server (+ SoundFont)" MB "<= 1.3 bare" "$(mb "$(col "$work/music" 5)")" \
    "$(mb "$(col "$work/music" 6)" "$soundFontKb")"
musicBase=$(awk '{ print $2 + $7 }' "$work/music" | median)
row "CPU with battle music vs bare window + fluidsynth" % "<= 1.0 bare" "$(col "$work/music" 1)" "$musicBase"
echo "(SoundFont: $soundFont, $((soundFontKb / 1024)) MB; wake-ups are each program's main thread's)"
echo "Load average (1 min) at the start and end of each run, on $(nproc) cores:"
printf '  %-7s %s\n' launch "$launchLoad"
for f in scale1 scale2 music; do
    printf '  %-7s %s\n' "$f" "$(awk '{ printf "%s%s-%s", (NR > 1 ? ", " : ""), $14, $15 }' "$work/$f")"
done
exit 0
