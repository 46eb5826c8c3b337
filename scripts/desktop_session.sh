# Shared by the desktop tests and benchmarks: a private X server (Xvfb) and a private sound server (PulseAudio
# with a null sink, so that music really plays on a machine without a sound card). Source it, then call
#   session_start_x WIDTHxHEIGHT         sets DISPLAY
#   session_start_server LOG COMMAND...  starts an X server (Xvfb, Xephyr: COMMAND with its options) on a display
#                                        it picks itself, its output to LOG; sets session_display to its number
#   session_start_resizable LOG          a screen RandR can resize: Xephyr at 1920x1200 inside an Xvfb of its own,
#                                        their output to LOG; sets DISPLAY to it
#   session_start_weston SOCKET LOG OPTION...
#                                        starts weston (with OPTIONs) on the Wayland socket SOCKET in XDG_RUNTIME_DIR,
#                                        its output to LOG, and waits for the socket
#   session_start_wm NAME LOG            starts the window manager NAME (openbox, xfwm4, kwin_x11, mutter) on
#                                        DISPLAY, its output to LOG, and waits for it (started once more if need be)
#   session_start_sound DIR              sets PULSE_SERVER and PULSE_RUNTIME_PATH; the sink is named "valdoria"
#   session_stop                         ends both (also on EXIT when session_trap was called)
#   session_wait_window TITLE [NOT_ID]   prints the id of a visible window with exactly that title (other than
#                                        NOT_ID) once there is one, within 20 s
# Each returns non-zero when it cannot start its server.
# shellcheck shell=bash

session_pids=()

session_stop() {
    local pid
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null; done
    session_pids=()
}

session_trap() { trap session_stop EXIT; }

session_start_server() {  # session_start_server LOG COMMAND...
    # The server picks a free display itself and writes its number once it takes connections: two tests starting
    # at the same moment never share a server, as they could when a free number was looked for beforehand.
    local log=$1 numberFile
    shift
    session_display=""
    numberFile=$(mktemp) || return 1
    "$@" -displayfd 3 -nolisten tcp 3>"$numberFile" >>"$log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 200); do
        session_display=$(head -n 1 "$numberFile")
        [ -n "$session_display" ] && break
        sleep 0.05
    done
    rm -f "$numberFile"
    [ -n "$session_display" ]
}

session_start_x() {  # session_start_x WIDTHxHEIGHT
    command -v Xvfb >/dev/null || return 1
    session_start_server /dev/null Xvfb -screen 0 "${1:-1280x1024}x24" || return 1
    export DISPLAY=:$session_display
    unset QT_QPA_PLATFORM
}

session_start_resizable() {  # session_start_resizable LOG
    session_start_server "$1" Xvfb -screen 0 2000x1300x24 || return 1
    DISPLAY=:$session_display session_start_server "$1" Xephyr -screen 1920x1200 -resizeable || return 1
    export DISPLAY=:$session_display
    unset QT_QPA_PLATFORM
}

session_start_weston() {  # session_start_weston SOCKET LOG OPTION...
    local socket=$1 log=$2
    shift 2
    weston --socket="$socket" --idle-time=0 "$@" >"$log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && return 0; sleep 0.1; done
    return 1
}

session_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

session_start_wm() {  # session_start_wm NAME LOG
    local name=$1 log=$2 attempt
    for attempt in 1 2; do  # twice: on a loaded machine openbox once did not come up within 20 s
        case $name in
            openbox) openbox --sm-disable ;;
            xfwm4) xfwm4 --compositor=off --sm-client-disable ;;
            kwin_x11) QT_QPA_PLATFORM=xcb KWIN_COMPOSE=N kwin_x11 --replace ;;
            mutter) mutter --x11 --replace --sm-disable ;;
            *) echo "unknown window manager $name" >>"$log"; return 1 ;;
        esac >>"$log" 2>&1 &
        session_pids+=($!)
        for _ in $(seq 200); do session_wm_ready && return 0; sleep 0.1; done
        echo "   $name did not start at once: started again"
    done
    return 1
}

session_start_sound() {  # session_start_sound DIR
    command -v pulseaudio >/dev/null && command -v pactl >/dev/null || return 1
    local dir=$1
    mkdir -p "$dir/runtime" "$dir/home"
    # The socket lies where the client library looks by itself, in PULSE_RUNTIME_PATH, so that a test may also
    # go without PULSE_SERVER.
    export PULSE_RUNTIME_PATH=$dir/runtime PULSE_SERVER=unix:$dir/runtime/native
    # A user daemon of our own (also when run as root, as CI is), with no configuration but what is given here.
    HOME=$dir/home pulseaudio -n --daemonize=no --system=false --exit-idle-time=-1 --use-pid-file=false \
        -L "module-null-sink sink_name=valdoria" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/runtime/native" >"$dir/pulseaudio.log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

session_wait_window() {  # session_wait_window TITLE [NOT_ID]
    local id
    for _ in $(seq 400); do  # 20 s: a loaded machine starts the first program slowly
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
