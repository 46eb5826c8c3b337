#!/bin/sh
# The console's controller commands: headless they are errors; in desktop mode a press needs a known button and the
# controller plugged in, and `pad` before the start is an error.
# usage: pad_commands.sh CONSOLE
console=$1
fail() { echo "$1"; exit 1; }

out=$(printf 'start\npad a\n' | QT_QPA_PLATFORM=offscreen "$console")
[ "$out" = "ERROR line 2: the controller needs the desktop mode (valdoria-console --desktop)
0 passed, 1 failed" ] || fail "headless: got: $out"

out=$(printf 'pad a\nstart\npad Bogus\npad A\npad dpup bogus\npad unplug\npad a\npad plug\npad dpdown a\nexpect frmMain.Shown true\n' |
  QT_QPA_PLATFORM=offscreen "$console" --desktop)
[ "$out" = "ERROR line 1: the controller is plugged in at start
ERROR line 3: pad needs SDL's names of buttons, such as a, b, start, dpup or leftshoulder; or plug, unplug
ERROR line 4: pad needs SDL's names of buttons, such as a, b, start, dpup or leftshoulder; or plug, unplug
ERROR line 5: pad needs SDL's names of buttons, such as a, b, start, dpup or leftshoulder; or plug, unplug
ERROR line 7: the controller is unplugged (pad plug puts it back)
1 passed, 5 failed" ] || fail "desktop: got: $out"
echo ok
