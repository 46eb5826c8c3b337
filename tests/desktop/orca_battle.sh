#!/usr/bin/env bash
# orca_battle.sh GAME [OUT_DIR]
# A battle won by keyboard under the Orca screen reader, with what Orca said written down: run by hand (Orca is no
# package the suite installs). In a private D-Bus session with its own accessibility bus, a private X server and a
# private sound server (a null sink), Orca starts and switches accessibility on as it does on a desktop; the game
# starts after it, with nothing set for accessibility. The screen-reader client (screen_reader_client.py --keys)
# plays as a blind player would with the keys alone: Down and Enter on the title, the monsters' numbers to aim,
# Enter on the Fight list that has the keyboard, F2 for the party's state, Enter on the victory window; it only
# listens on the bus to know when to press. Speech goes through speech-dispatcher to a module that writes each
# utterance to OUT_DIR/spoken.txt and speaks it with espeak-ng into OUT_DIR/spoken-N.wav; Orca's debug log is kept
# as OUT_DIR/orca-debug.log, and its "SPEECH OUTPUT" lines as OUT_DIR/orca-said.txt.
# Needs: orca, speech-dispatcher, espeak-ng, at-spi2-core, python3-gi, gir1.2-atspi-2.0, xvfb, openbox, pulseaudio.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != "--inside" ]; then
    game=$(realpath "${1:?usage: orca_battle.sh GAME [OUT_DIR]}")
    out=$(realpath -m "${2:-orca-battle}")
    for tool in orca speech-dispatcher espeak-ng Xvfb openbox dbus-run-session pulseaudio; do
        command -v $tool >/dev/null || { echo "orca_battle.sh: $tool is not installed" >&2; exit 2; }
    done
    rm -rf "$out" && mkdir -p "$out"
    exec dbus-run-session -- bash "$0" --inside "$game" "$out" 2> >(grep -v "fd limit\|dbus-daemon\|SpiRegistry" >&2)
fi
game=$2
out=$3
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; session_stop; rm -rf "$work"; }
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# Speech into files: the text of each utterance, and its sound.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "en" "file"
AudioOutputMethod "pulse"
CONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/file.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $out/spoken.txt; printf %s \'\$DATA\' | espeak-ng --stdin -w $out/spoken-\$(wc -l < $out/spoken.txt).wav"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
CONF
session_start_x 1280x1024 || { echo "orca_battle.sh: Xvfb did not start" >&2; exit 1; }
session_start_sound "$work/pulse" || { echo "orca_battle.sh: the sound server did not start" >&2; exit 1; }
# A window manager, as on a desktop: it gives the keyboard back to the title window when the credits close.
openbox >/dev/null 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
sleep 1
orca --replace --debug-file="$out/orca-debug.log" >"$out/orca.out" 2>&1 &
pids+=($!)
# Orca is up once it has said so.
for _ in $(seq 200); do grep -q "Screen reader on" "$out/orca-debug.log" 2>/dev/null && break; sleep 0.1; done
env VALDORIA_SCALE=1 "$game" >"$out/game.log" 2>&1 &
pids+=($!)
/usr/bin/python3 "$here/screen_reader_client.py" "$out/heard.log" --keys | tee "$out/client.txt"
status=${PIPESTATUS[0]}
sleep 3  # the last words
grep -o "SPEECH OUTPUT: .*" "$out/orca-debug.log" | sed "s/^SPEECH OUTPUT: //; s/{'established'.*//" >"$out/orca-said.txt"
echo "--- Orca said ($out/orca-said.txt):"
cat "$out/orca-said.txt"
exit "$status"
