# Shared by the window-manager tests: the test driver (wm_driver.cpp) started with its commands coming through a
# pipe, and its one-line answers read back. Needs $work, the test's private folder.
# shellcheck shell=bash

# driver_start COMMAND...: starts the driver (COMMAND may be `env ... DRIVER`) and sets `app` to its process.
driver_start() {
    mkfifo "$work/commands"
    "$@" <"$work/commands" >"$work/answers" 2>"$work/game.log" &
    app=$!
    exec 3>"$work/commands"
}

# ask COMMAND...: its one-line answer. (Often run in a subshell: the answers are counted in their file.)
ask() {
    local before
    before=$(wc -l <"$work/answers")
    echo "$*" >&3
    for _ in $(seq 100); do
        [ "$(wc -l <"$work/answers")" -gt "$before" ] && { sed -n "$((before + 1))p" "$work/answers"; return 0; }
        sleep 0.05
    done
    echo "no answer"
}
