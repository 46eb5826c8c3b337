#!/bin/sh
# What the game prints on standard error when it starts: Qt's own reason when the window system cannot start, and
# nothing at all in normal play, also as root with no XDG_RUNTIME_DIR.
# usage: start_messages.sh GAME
game=$1
fail() { echo "$1"; exit 1; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=bogus "$game" 2>&1 >/dev/null); status=$?
[ "$status" -eq 1 ] || fail "bad platform: exit status $status, expected 1"
case $err in
  "no display found: could not open the window system (no DISPLAY, QT_QPA_PLATFORM=bogus; Qt: Could not find the Qt platform plugin \"bogus\""*) ;;
  *) fail "bad platform: got: $err" ;;
esac

# Three seconds of the title on the offscreen platform, stopped by timeout: not a word on standard error.
err=$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen timeout 3 "$game" 2>&1 >/dev/null)
[ -z "$err" ] || fail "normal start with no XDG_RUNTIME_DIR: got: $err"
echo ok
