#!/usr/bin/env bash
# music_server_test.sh GAME
# The game's music through a real sound server: a private PulseAudio with a null sink, under a private X server.
#  1. The title music reaches the server as a playing stream of the game's, and the sink carries sound.
#  2. Quit on the title, while it plays: the process ends promptly with status 0 and the stream goes.
#  3. The stream is named: "Valdoria", the game's icon, the role "game".
#  4. The sound server dies during the title music: the game lives on quietly, and once the server is back the
#     music returns by itself.
#  5. In a battle, Sound > Off stops the music (the stream goes once the notes have rung out) and Sound > On
#     starts it again; File > Exit while it plays ends the program promptly and cleanly.
#  6. The server found through PULSE_RUNTIME_PATH alone, without PULSE_SERVER, as the client library finds it.
#  7. A system with only an SF3 SoundFont (MuseScore's General, as musescore-general-soundfont installs it): the
#     other SoundFonts are hidden from the game in a mount namespace of its own (root only).
#  8. With no sound server and no sound card, FluidSynth is never loaded (the process's memory map).
# The time from the game's windows going off the screen to the process's end is printed, and from the click or
# key that ends the game (xdotool's own start-up included); the first must stay under a second (the aim is
# 200 ms; a loaded machine gets room). Exits 77 (skipped) when Xvfb, xdotool, xev or PulseAudio are missing.
set -uo pipefail
game=${1:?usage: music_server_test.sh GAME}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
for tool in Xvfb xdotool xev pulseaudio pactl parec; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; session_stop; rm -rf "$work"; }
trap cleanup EXIT
session_start_x 1280x1024 || { echo "SKIP: Xvfb did not start"; exit 77; }
start_sound() {
    session_start_sound "$work/pulse" || { echo "FAIL: the sound server did not start"; cat "$work/pulse/pulseaudio.log"; exit 1; }
    pulse_pid=${session_pids[-1]}
}
start_sound
export VALDORIA_SCALE=1 XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

# When each window leaves the screen: the X server's own record of unmapped windows, with the time seen.
xev -root -event substructure 2>/dev/null | while read -r line; do
    case $line in UnmapNotify*) echo "${EPOCHREALTIME/./}" >>"$work/unmapped" ;; esac
done &
session_pids+=($!)

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# The game's streams on the server that are playing (not corked): one line each.
playing_streams() {
    pactl list sink-inputs 2>/dev/null | awk -v pid="$pid" '
        /^Sink Input #/ { corked = ""; mine = 0 }
        /Corked: no/ { corked = "no" }
        $0 ~ "application.process.id = \"" pid "\"" { mine = 1 }
        /^$/ { if (mine && corked == "no") print "stream"; mine = 0 }
        END { if (mine && corked == "no") print "stream" }'
}
stream_count() { playing_streams | wc -l; }
wait_streams() {  # wait_streams N SECONDS: until the game has N playing streams
    local tries=$(( $2 * 20 ))
    for _ in $(seq "$tries"); do [ "$(stream_count)" -eq "$1" ] && return 0; sleep 0.05; done
    return 1
}
# True when half a second recorded from the sink holds more than silence.
sink_sounds() {
    local bytes
    bytes=$(timeout 1.5 parec -d valdoria.monitor --raw --format=s16le --channels=2 --rate=22050 2>/dev/null |
        head -c 44100 | od -An -v -tu1 | tr -s ' ' '\n' | grep -c '^[1-9]')
    [ "${bytes:-0}" -gt 1000 ]
}
sink_silent() { ! sink_sounds; }
sink_sounds_within() {  # a piece may open with a rest
    for _ in 1 2 3 4; do sink_sounds && return 0; done
    return 1
}
start_game() {  # start_game [VARIABLE=VALUE...]
    env "$@" "$game" >"$work/game.out" 2>"$work/game.err" &
    pid=$!
    title=$(session_wait_window "Valdoria RPG") || { echo "FAIL: no title window"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$title")"
    titleX=$X titleY=$Y
}
now_us() { echo "${EPOCHREALTIME/./}"; }
# Ends the game with the given action and checks how it ends: promptly, status 0, nothing printed, no stream left.
end_game() {  # end_game DESCRIPTION COMMAND...
    local what=$1; shift
    local start end status closed
    : >"$work/unmapped"
    start=$(now_us)
    "$@"
    while kill -0 "$pid" 2>/dev/null; do
        [ $(( $(now_us) - start )) -gt 10000000 ] && break
        sleep 0.002
    done
    end=$(now_us)
    wait "$pid"; status=$?
    closed=$(head -n 1 "$work/unmapped")
    closed=${closed:-$start}
    echo "measured: $what -> the process ended $(( (end - closed) / 1000 )) ms after its windows went" \
        "($(( (end - start) / 1000 )) ms after xdotool started the input)"
    check "$what: the process ends within a second of its windows going" test $(( (end - closed) / 1000 )) -lt 1000
    check "$what: exit status 0" test "$status" -eq 0
    check "$what: nothing printed" test ! -s "$work/game.err"
    check "$what: no stream left on the server" wait_streams 0 2
    pid=""
}

# --- The title music, and Quit while it plays
start_game
check "the title music reaches the server as a playing stream" wait_streams 1 10
check "the sink carries the title music" sink_sounds_within
# "Quit" sits at 2880..4215 x 4600..4975 twips in the title window (15 twips a pixel at scale 1).
end_game "Quit on the title" xdotool mousemove $((titleX + 232)) $((titleY + 318)) click 1

# --- The stream's names; the sound server dies during the title music and comes back
start_game
check "the title music plays" wait_streams 1 10
# One property of the game's playing stream, as the server lists it.
stream_property() {  # stream_property NAME
    pactl list sink-inputs 2>/dev/null | awk -v pid="$pid" -v key="$1" '
        /^Sink Input #/ { mine = 0; value = "" }
        $0 ~ "application.process.id = \"" pid "\"" { mine = 1 }
        $1 == key && $2 == "=" { value = $3; gsub(/"/, "", value) }
        mine && value != "" { print value; exit }'
}
for property in application.name=Valdoria application.icon_name=valdoria media.role=game; do
    check "the stream's $property" test "$(stream_property "${property%%=*}")" = "${property#*=}"
done
check "FluidSynth is loaded once a sound server answers" grep -q libfluidsynth "/proc/$pid/maps"
{ kill -KILL "$pulse_pid"; wait "$pulse_pid"; } 2>/dev/null  # as a crash would: no goodbye to its clients
sleep 2
check "the game lives on without its sound server" kill -0 "$pid"
start_sound
check "the music returns once the server is back" wait_streams 1 15
check "the sink carries the title music again" sink_sounds_within
end_game "Quit after the sound server came back" xdotool mousemove $((titleX + 232)) $((titleY + 318)) click 1

# --- A battle: Sound > Off and On, then File > Exit while the battle music plays
start_game
wait_streams 1 10
# "Battle" sits at 2880..4215 x 3400..3775 twips.
xdotool mousemove $((titleX + 237)) $((titleY + 239)) click 1
battle=$(session_wait_window "Valdoria RPG" "$title") || { echo "FAIL: no battle window"; exit 1; }
check "the battle music plays" wait_streams 1 5
xdotool windowactivate --sync "$battle" 2>/dev/null || xdotool windowfocus --sync "$battle"
menu() {  # menu KEYS...: opens a menu of the battle window with its Alt key and works it with the keys
    xdotool windowfocus --sync "$battle" 2>/dev/null
    xdotool key --delay 120 "$@"
}
menu alt+s Down Return  # Sound > Off
check "Sound > Off stops the music: the stream goes after the last notes" wait_streams 0 5
check "the sink is silent" sink_silent
menu alt+s Return       # Sound > On
check "Sound > On starts the music again" wait_streams 1 5
check "the sink carries the battle music" sink_sounds_within
# File has no Alt key of its own: from the Sound menu, Left opens it; Up wraps round to Exit.
menu alt+s Left Up
end_game "File > Exit during the battle music" xdotool key Return

# --- The server reached through PULSE_RUNTIME_PATH: the client library finds its socket there by itself
start_game -u PULSE_SERVER
check "the music reaches the server found through PULSE_RUNTIME_PATH" wait_streams 1 10
check "the sink carries the music from PULSE_RUNTIME_PATH's server" sink_sounds_within
end_game "Quit with the server of PULSE_RUNTIME_PATH" xdotool mousemove $((titleX + 232)) $((titleY + 318)) click 1

# --- Only MuseScore's SF3 SoundFont: the sf2 folder empty, the sf3 folder as the package and its alternatives leave it
sf3=/usr/share/sounds/sf3/MuseScore_General_Full.sf3
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null || [ ! -f "$sf3" ] || [ ! -d /usr/share/sounds/sf2 ]; then
    echo "skipped: the SF3-only system needs root, unshare and musescore-general-soundfont"
else
    mkdir -p "$work/sf2" "$work/sf3"
    ln -s MuseScore_General_Full.sf3 "$work/sf3/default-GM.sf3"
    ln -s MuseScore_General_Full.sf3 "$work/sf3/MuseScore_General.sf3"
    : >"$work/sf3/MuseScore_General_Full.sf3"
    # Run in a mount namespace of its own: the game sees these two folders instead of the system's.
    printf '%s\n' '#!/bin/sh' \
        '[ "$1" = --inside ] || exec unshare --mount --propagation private "$0" --inside "$@"' 'shift' \
        "mount --bind '$sf3' '$work/sf3/MuseScore_General_Full.sf3' &&" \
        "    mount --rbind '$work/sf3' /usr/share/sounds/sf3 && mount --bind '$work/sf2' /usr/share/sounds/sf2 || exit 1" \
        "exec '$game' \"\$@\"" >"$work/only-sf3"
    chmod +x "$work/only-sf3"
    game="$work/only-sf3" start_game
    check "with only an SF3 SoundFont the music reaches the server" wait_streams 1 10
    check "with only an SF3 SoundFont the sink carries the music" sink_sounds_within
    # What the game's own mount namespace shows it: no SF2 SoundFont, only MuseScore's SF3 one.
    check "the game sees no SF2 SoundFont" test -z "$(ls -A "/proc/$pid/root/usr/share/sounds/sf2")"
    check "the game sees only the SF3 SoundFont" test "$(ls "/proc/$pid/root/usr/share/sounds/sf3" | tr '\n' ' ')" = \
        "MuseScore_General.sf3 MuseScore_General_Full.sf3 default-GM.sf3 "
    end_game "Quit with only an SF3 SoundFont" xdotool mousemove $((titleX + 232)) $((titleY + 318)) click 1
fi

# --- No sound server and no sound card: FluidSynth stays out of the process
if ls /dev/snd/pcmC*D*p >/dev/null 2>&1; then
    echo "skipped: this machine has a sound card, so FluidSynth may load without a server"
else
    mkdir -m 700 "$work/xdg-empty"
    # Not run as root, the client library would start a sound server of the user's own (autospawn): not here.
    echo "autospawn = no" >"$work/client.conf"
    start_game -u PULSE_SERVER -u PULSE_RUNTIME_PATH XDG_RUNTIME_DIR="$work/xdg-empty" PULSE_CLIENTCONFIG="$work/client.conf"
    sleep 4  # the music has asked for its output, and looked again
    check "with no sound output FluidSynth is not loaded" sh -c "! grep -q libfluidsynth /proc/$pid/maps"
    end_game "Quit with no sound output" xdotool mousemove $((titleX + 232)) $((titleY + 318)) click 1
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
