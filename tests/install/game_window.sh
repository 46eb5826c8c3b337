# Shared by the installed-game tests: starts a game executable from / in a private X server and checks that
# its title window appears with the game's 32 px icon.
# shellcheck shell=bash

# game_window_appears EXECUTABLE: 0 when the window showed; otherwise says why on stderr.
game_window_appears() {
    local game=$1 display="" numberFile xvfb game_pid window status=0
    # Xvfb picks a free display itself and writes its number once it takes connections.
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 200); do display=$(head -n 1 "$numberFile"); [ -n "$display" ] && break; sleep 0.05; done
    rm -f "$numberFile"
    (cd / && DISPLAY=:$display exec "$game") >"$GAME_LOG" 2>&1 &
    game_pid=$!
    window=$(DISPLAY=:$display timeout 30 xdotool search --sync --onlyvisible --name '^Valdoria RPG$' 2>/dev/null |
             head -n 1)
    if [ -z "$window" ]; then
        echo "the title window of $game did not appear; its output:" >&2
        cat "$GAME_LOG" >&2
        status=1
    # The property is read whole before it is searched: grep -q stops at the first match, and under pipefail
    # xprop, still writing the larger icons, would then fail on the closed pipe.
    elif ! grep -q 'Icon (32 x 32)' <<<"$(DISPLAY=:$display xprop -id "$window" _NET_WM_ICON)"; then
        echo "the title window of $game has no 32 x 32 icon" >&2
        status=1
    elif ! kill -0 "$game_pid" 2>/dev/null; then
        echo "$game stopped after showing its window" >&2
        status=1
    fi
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    return $status
}

# music_paths CONSOLE: the title and the battle music's file names as the console reports them, run from /.
music_paths() {
    printf 'start\nget frmBegin.MMControl1.FileName\nclick frmBegin.lblBattle\nget frmMain.MMControl1.FileName\n' |
        (cd / && QT_QPA_PLATFORM=offscreen "$1") | head -n 2
}
