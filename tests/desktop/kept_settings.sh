#!/bin/sh
# The game's kept settings through the game itself, in a configuration folder of the test's own: a --scale given is
# kept (one with a fraction too, which a smaller screen later starts at a whole scale without forgetting it), --scale
# auto forgets it, --fullscreen and --windowed are kept, and a corrupt or unreadable file starts the game with the defaults and no word.
# usage: kept_settings.sh GAME
game=$1
fail() { echo "$1"; exit 1; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
file="$tmp/config/valdoria/valdoria.ini"

# Two seconds of the title on the offscreen screen (800 x 800, or $screen), stopped by timeout.
screen=offscreen
play() {
    err=$(env XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM="$screen" timeout 2 "$game" "$@" 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 124 ] || fail "valdoria $*: exit status $status, expected to play until stopped; said: $err"
    [ -z "$err" ] || fail "valdoria $*: said: $err"
}

play --scale 1
grep -qx 'scale=1' "$file" || fail "--scale 1 was not kept: $(cat "$file" 2>&1)"
play
grep -qx 'scale=1' "$file" || fail "a run without --scale lost the kept scale: $(cat "$file" 2>&1)"
play --scale auto
grep -q 'scale' "$file" && fail "--scale auto did not forget the scale: $(cat "$file")"

for size in 1280x800 800x600; do
    printf '{"screens": [{"name": "s", "x": 0, "y": 0, "width": %s, "height": %s, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}' \
        "${size%x*}" "${size#*x}" >"$tmp/$size.json"
done
screen="offscreen:configfile=$tmp/1280x800.json"
play --scale 1.5
grep -qx 'scale=1.5' "$file" || fail "--scale 1.5 was not kept: $(cat "$file" 2>&1)"
play
screen="offscreen:configfile=$tmp/800x600.json"
play
screen=offscreen
grep -qx 'scale=1.5' "$file" || fail "a smaller screen forgot the kept scale 1.5: $(cat "$file" 2>&1)"

play --fullscreen
grep -qx 'fullscreen=on' "$file" || fail "--fullscreen was not kept: $(cat "$file" 2>&1)"
play
grep -qx 'fullscreen=on' "$file" || fail "a run without --fullscreen lost it: $(cat "$file" 2>&1)"
play --windowed
grep -qx 'fullscreen=off' "$file" || fail "--windowed was not kept: $(cat "$file" 2>&1)"

printf '\000\377[General\nscale=\001\002\nsound=loud\n' >"$file"
play
play --scale 1
grep -qx 'scale=1' "$file" || fail "a choice after a corrupt file was not kept: $(cat "$file" 2>&1)"

rm -f "$file"
mkdir "$file"
play --scale 1
[ -d "$file" ] || fail "a folder in the settings file's place was replaced"
echo ok
