#!/usr/bin/env bash
# command_lines.sh GAME CONSOLE: the two programs' options, their exit status and what they print where.
# Runs without a display: help, version and a malformed --scale answer before any window system is needed.
set -uo pipefail
game=$1 console=$2
failures=0

# check STATUS STREAM PATTERN -- COMMAND...: COMMAND exits with STATUS and prints a line matching PATTERN on
# STREAM (out or err), and nothing on the other stream.
check() {
    local status=$1 stream=$2 pattern=$3; shift 4
    local out err got
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$@" 2>/tmp/command_lines.$$)"; got=$?
    err="$(cat /tmp/command_lines.$$)"; rm -f /tmp/command_lines.$$
    local wanted=$out other=$err
    [ "$stream" = err ] && wanted=$err other=$out
    if [ "$got" != "$status" ] || ! grep -qE -- "$pattern" <<<"$wanted" || [ -n "$other" ]; then
        echo "FAIL: $* -> status $got (expected $status)"; echo "  stdout: $out"; echo "  stderr: $err"
        failures=$((failures + 1))
    fi
}

check 0 out '^Usage: valdoria \[options\]$' -- "$game" --help
check 0 out '^  --scale <N> ' -- "$game" --help
check 0 out '^valdoria [0-9]+\.[0-9]+$' -- "$game" --version
check 2 err "^valdoria: --scale takes a number from 1 up to the largest scale that fits the screen, such as 2 or 1.5, or auto, not '0'$" -- "$game" --scale 0
check 2 err "not 'x'$" -- "$game" --scale x
check 2 err "^Try 'valdoria --help' for more information\.$" -- "$game" --scale x
check 2 err "^valdoria: --fullscreen and --windowed ask for opposite things; give one of them$" -- "$game" --fullscreen --windowed
# Qt's offscreen screen is 800 x 800: only scale 1 fits there.
check 2 err '^valdoria: --scale 2 does not fit this screen \(800 x 800 pixels free\): the largest scale that fits is 1$' \
    -- env QT_QPA_PLATFORM=offscreen "$game" --scale 2
# A scale with a fraction is checked against the screen's own pixels the same way.
check 2 err '^valdoria: --scale 1.6 does not fit this screen \(800 x 800 pixels free\): the largest scale that fits is 1$' \
    -- env QT_QPA_PLATFORM=offscreen "$game" --scale 1.6
# VALDORIA_SCALE is checked as --scale is, with the same words and status.
check 2 err "^valdoria: VALDORIA_SCALE takes a number from 1 up to the largest scale that fits the screen, such as 2 or 1.5, not 'x'$" \
    -- env VALDORIA_SCALE=x "$game"
check 2 err '^valdoria: VALDORIA_SCALE=16 does not fit this screen \(800 x 800 pixels free\): the largest scale that fits is 1$' \
    -- env QT_QPA_PLATFORM=offscreen VALDORIA_SCALE=16 "$game"
# Qt's own options pass (QApplication takes them), anything else left is an error.
check 2 err '^valdoria: --scale 2 does not fit this screen' -- env QT_QPA_PLATFORM=offscreen "$game" -platform offscreen --scale 2
check 2 err "^valdoria: unexpected argument 'extra'$" -- env QT_QPA_PLATFORM=offscreen "$game" -platform offscreen extra
check 0 out '^Usage: valdoria-console \[--desktop \[--fullscreen\]\] \[--screen WxH\] \[FILE\]$' -- "$console" --help
check 0 out '^valdoria-console [0-9]+\.[0-9]+$' -- "$console" --version

check 2 err "^valdoria: Unknown option 'bogus'\.$" -- "$game" --bogus
check 0 out 'VALDORIA_SOUNDFONT' -- "$game" --help
check 0 out 'MIT licence' -- "$game" --version
check 0 out 'MIT licence' -- "$console" --version

# Help and version that cannot be written (a full disk) fail with a word on stderr, instead of exiting 0 silently.
for program in "$game" "$console"; do
    for option in --help --version; do
        err="$(env -u DISPLAY "$program" "$option" 2>&1 >/dev/full)"; got=$?
        if [ "$got" -eq 0 ] || ! grep -q "cannot write to standard output" <<<"$err"; then
            echo "FAIL: $program $option >/dev/full -> status $got, stderr: $err"; failures=$((failures + 1))
        fi
    done
    wide="$("$program" --help | awk 'length > 79')"
    [ -z "$wide" ] || { echo "FAIL: $program --help has lines wider than 79 columns:"; echo "$wide"; failures=$((failures + 1)); }
done

[ $failures -eq 0 ] && echo "all command lines answered as expected"
exit $((failures > 0))
