#!/bin/sh
# The console in a hostile environment: a window system that cannot start for `render`, answers that cannot be
# written, a desktop mode ended by a signal or given an unwritable temporary folder.
# usage: environment.sh CONSOLE [--desktop]
console=$1
export LC_ALL=C.UTF-8  # the system's own words below are English
flags=$2
mode=${flags:+desktop}; mode=${mode:-headless}
fail() { echo "$mode: $1"; exit 1; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/run" && chmod 700 "$tmp/run"

# `render` with QT_QPA_PLATFORM naming a window system that cannot start here: headless, an error that says why
# (Qt's own words) on each render, and the game goes on; desktop mode always draws on its offscreen screen.
script='start
render frmBegin title.png
click frmBegin.lblBattle
render frmMain battle.png
expect frmMain.Visible true'
for platform in xcb wayland bogus; do
  rm -f "$tmp"/*.png
  out=$(cd "$tmp" && printf '%s\n' "$script" | env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$tmp/run" \
        QT_QPA_PLATFORM=$platform "$console" $flags 2>/dev/null); status=$?
  if [ -z "$flags" ]; then
    [ "$status" -eq 1 ] || fail "$platform: exit status $status, expected 1; got: $out"
    why="Qt's platform \"$platform\" (from QT_QPA_PLATFORM) cannot start: "
    case $out in
      "ERROR line 2: cannot draw frmBegin: $why"?*"
ERROR line 4: cannot draw frmMain: $why"?*"
1 passed, 2 failed") ;;
      *) fail "$platform: got: $out" ;;
    esac
    [ ! -e "$tmp/title.png" ] && [ ! -e "$tmp/battle.png" ] || fail "$platform: a picture was written"
  else
    [ "$status" -eq 0 ] && [ "$out" = "1 passed, 0 failed" ] || fail "$platform: status $status, got: $out"
    [ -s "$tmp/title.png" ] && [ -s "$tmp/battle.png" ] || fail "$platform: no picture was written"
  fi
done
# Qt's reason for the X server names the missing display.
out=$(printf 'render frmBegin %s/x.png\n' "$tmp" | env -u DISPLAY QT_QPA_PLATFORM=xcb "$console" 2>/dev/null)
[ -n "$flags" ] || case $out in *"could not connect to display"*) ;; *) fail "xcb: no reason given: $out" ;; esac

# Answers that cannot be written: a message on standard error and status 2, not a quiet success.
for target in full closed; do
  if [ $target = full ]; then
    err=$(printf 'start\nget frmBegin.Visible\n' | "$console" $flags 2>&1 >/dev/full); status=$?
    reason="No space left on device"
  else
    err=$(printf 'start\nget frmBegin.Visible\n' | "$console" $flags 2>&1 >&-); status=$?
    reason="Bad file descriptor"
  fi
  [ "$status" -eq 2 ] || fail "stdout $target: exit status $status, expected 2"
  # (the first line: a sanitizer's summary may follow)
  [ "$(printf '%s\n' "$err" | head -n 1)" = "valdoria-console: cannot write to standard output: $reason" ] ||
    fail "stdout $target: got: $err"
done

[ -n "$flags" ] || { echo ok; exit 0; }

# Desktop mode's screen needs no temporary folder: an unwritable one still gives the screen asked for (the battle
# window's place on 1920x1080), and nothing is written there.
for bad in "$tmp/missing" /dev/null; do
  out=$(printf 'seed 11\nstart\nclick frmBegin.lblBattle\nexpect frmMain.ScreenRect 482 21 954 1036\n' |
        TMPDIR=$bad XDG_RUNTIME_DIR="$tmp/run" "$console" --desktop --screen 1920x1080 2>"$tmp/err"); status=$?
  [ "$status" -eq 0 ] && [ "$out" = "1 passed, 0 failed" ] ||
    fail "TMPDIR=$bad: status $status, got: $out $(cat "$tmp/err")"
done

# Ended by a signal while it waits for its next line, it leaves nothing in the temporary folder.
mkdir "$tmp/t" || exit 1
for signal in INT TERM HUP; do
  rm -f "$tmp/in" "$tmp/out"
  mkfifo "$tmp/in" || exit 1
  # (A shell's background command ignores SIGINT unless told otherwise; a terminal's Ctrl+C reaches a program.)
  TMPDIR="$tmp/t" XDG_RUNTIME_DIR="$tmp/run" env --default-signal=INT "$console" --desktop <"$tmp/in" >"$tmp/out" 2>&1 &
  pid=$!
  exec 3>"$tmp/in"
  printf 'start\nget frmBegin.Visible\n' >&3
  waited=0
  until grep -q '^true$' "$tmp/out" 2>/dev/null; do
    waited=$((waited + 1))
    [ $waited -lt 300 ] || { kill "$pid"; fail "SIG$signal: the console did not answer: $(cat "$tmp/out")"; }
    sleep 0.1
  done
  kill -s "$signal" "$pid"
  waited=0
  while kill -0 "$pid" 2>/dev/null; do
    waited=$((waited + 1))
    [ $waited -lt 100 ] || { kill -9 "$pid"; fail "SIG$signal: the console did not end"; }
    sleep 0.1
  done
  wait "$pid"
  exec 3>&-
  left=$(ls -A "$tmp/t")
  [ -z "$left" ] || fail "SIG$signal: left behind in the temporary folder: $left"
done
echo ok
