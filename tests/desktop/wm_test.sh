#!/usr/bin/env bash
# The game's windows under a real window manager, as a player meets them: one path through the game under Xvfb at
# the given screen size, every input through the X server (xdotool), every check against the window manager's own
# records (EWMH and ICCCM properties, the stacking order, the active window).
#   title: the icon at every size; "Information" opens the info window, owned by the title and above it, with the
#          keyboard; Escape closes it;
#   "Battle": the battle window inside the work area; a click on a monster's name before the first turn;
#   "Attacks" opens: with the keyboard (although the battle window had the last click), at its place at once (no
#          jump), its frame on the screen and over no monster sprite, name or party row, transient for the battle
#          window, asking for no minimise, maximise or close; a click on a name leaves it above and gives the battle
#          window the keyboard for good; Alt+F4 and a minimise are harmless (it comes back); rolled up (where the
#          window manager offers it), it is unrolled at once with the keyboard;
#   a pick in Magic; a click in the battle window; the next opening takes the keyboard again;
#   the battle window moved to each corner of the work area before a turn: "Attacks" opens in the work area, over
#          no sprite, name or party row;
#   a victory: the victory window above the battle window with the keyboard, owned by it, brought back after a
#          minimise when the player goes back to the battle window, with the keyboard, answering Enter; a second one
#          answering a click;
#   a defeat: the question owned by the battle window and above it, at the game's scale; Alt+F4 and a close
#          request leave it there; minimised, it comes back at once with the battle window under it; Yes plays on.
# What the window manager itself refuses (openbox offers minimise and close whatever the window asks) is reported
# as "refused", not failed; the game must stay whole.
# The last line sums the checks up for the matrix in docs/desktops.md: "matrix WM SCREEN check=result ...".
# usage: wm_test.sh WM WIDTHxHEIGHT DRIVER   (WM: openbox, xfwm4, kwin_x11 or mutter; exit 77: skipped)
set -u
wm_name=$1 screen=$2 driver=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/desktop_session.sh
. "$here/../../scripts/desktop_session.sh"
for tool in Xvfb xdotool xprop xwininfo xev wmctrl "$wm_name"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/xdg HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
app="" bus=""
cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    session_stop
    rm -rf "$work"
}
trap cleanup EXIT
session_start_x "$screen" || { echo "SKIP: Xvfb did not start"; exit 77; }
x_ready() { xprop -root >/dev/null 2>&1; }
for _ in $(seq 100); do x_ready && break; sleep 0.1; done
x_ready || { echo "SKIP: Xvfb on $DISPLAY does not answer"; exit 77; }

# The desktops' window managers want a session bus; openbox does without.
if [ "$wm_name" != openbox ] && command -v dbus-launch >/dev/null; then
    eval "$(dbus-launch --sh-syntax)"
    bus=$DBUS_SESSION_BUS_PID
fi
failures=0 matrix=""
session_start_wm "$wm_name" "$work/wm.log" || { echo "FAIL: $wm_name did not start"; cat "$work/wm.log"; exit 1; }
sleep 1  # settled: its own windows and work area set

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# note CHECK RESULT: one cell of the matrix line.
note() { matrix+=" $1=$2"; }
check() {  # check CELL DESCRIPTION COMMAND...: passes or fails and notes the cell
    local cell=$1 what=$2; shift 2
    if "$@"; then pass "$what"; note "$cell" ok; else fail "$what"; note "$cell" FAIL; fi
}

# Waits up to $1 tenths of a second for the command $2... to succeed.
wait_for() {
    local tenths=$1; shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 | grep .; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
not_viewable() { ! viewable "$1"; }
inside_rect() {  # the window's inside on the screen: "X Y W H"
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2}
                              END{print x, y, w, h}'
}
extents() {  # the window manager's frame around the window: "LEFT RIGHT TOP BOTTOM" (0 0 0 0 for none)
    local e
    e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)
    echo "${e:-0 0 0 0}"
}
frame_rect() {  # the window with its frame: "X Y W H"
    local x y w h l r t b
    read -r x y w h < <(inside_rect "$1")
    read -r l r t b < <(extents "$1")
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
click_at() { xdotool mousemove "$1" "$2" click 1; }
click_centre() {  # click_centre "X Y W H"
    local x y w h
    read -r x y w h <<<"$1"
    [[ "$x $y $w $h" =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] || { echo "   (nothing to click: $1)"; return 1; }
    click_at $((x + w / 2)) $((y + h / 2))
}
# Window ids in the window manager's stacking order, bottom first, as decimal numbers.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r id; do echo $((id)); done; }
above() {  # above A B: A lies above B in the window manager's stacking order
    local i=0 ia=-1 ib=-1 id
    for id in $(stacking); do
        [ "$id" = "$1" ] && ia=$i
        [ "$id" = "$2" ] && ib=$i
        i=$((i + 1))
    done
    [ "$ia" -ge 0 ] && [ "$ib" -ge 0 ] && [ "$ia" -gt "$ib" ]
}
state_of() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1 | while read -r id; do echo $((id)); done; }
is_active() { [ "$(active_window)" = "$1" ]; }
transient_for() { local t; t=$(xprop -id "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*'); [ -n "$t" ] && echo $((t)); }
owned_by() { [ "$(transient_for "$1")" = "$2" ]; }
inside() {  # inside "X Y W H" "X Y W H": the first rectangle lies within the second
    local x y w h ax ay aw ah
    read -r x y w h <<<"$1"
    read -r ax ay aw ah <<<"$2"
    [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] && [ $((y + h)) -le $((ay + ah)) ]
}

# The game, with its test commands through a pipe (see driver/wm_driver.cpp).
# shellcheck source=driver/pipe.sh
. "$here/driver/pipe.sh"
driver_start "$driver"

read -r _ _ sw sh <<<"0 0 ${screen/x/ }"
workarea=$(xprop -root _NET_WORKAREA 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | head -1 | tr -d ,)
workarea=${workarea:-0 0 $sw $sh}
echo "   $wm_name at $screen, work area $workarea"

# ---------------------------------------------------------------- the title and the info window
wait_for 150 visible_window '^Valdoria RPG$' >/dev/null || { echo "FAIL: the title window never showed"; cat "$work/game.log"; exit 1; }
title=$(visible_window '^Valdoria RPG$')
wait_for 50 viewable "$title"
sleep 0.5
icons=$(xprop -id "$title" -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null | sed 's/^[^=]*= *//' | tr -d ' ' |
    awk -F, '{ i = 1; while (i < NF) { printf "%s ", $i; i += 2 + $i * $(i + 1) } }')
check icons "the window carries its icon at 16, 32, 48, 64, 128 and 256 px (it has: ${icons:-none})" \
    grep -qx '16 32 48 64 128 256 ' <<<"$(tr ' ' '\n' <<<"$icons" | sort -n | tr '\n' ' ' | sed 's/^ //')"

click_centre "$(ask where frmBegin.lblInfo)"
info=""
find_info() { info=$(visible_window '^Valdoria RPG Info$') && viewable "$info"; }
if wait_for 50 find_info; then
    check info_owned "the info window is transient for the title window" owned_by "$info" "$title"
    wait_for 10 above "$info" "$title"
    check info_above "the info window lies above the title window" above "$info" "$title"
    wait_for 10 is_active "$info"
    xdotool key Escape
    check info_escape "Escape closes the info window" wait_for 20 not_viewable "$info"
else
    fail "the info window did not open"; note info_owned FAIL
fi

# ---------------------------------------------------------------- the battle and the first turn
sleep 0.5
click_centre "$(ask where frmBegin.lblBattle)"
battle=""
# The battle window has the title window's name: it is the shown one that is not the title window (which the game
# destroys once hidden).
find_battle() { battle=$(visible_window '^Valdoria RPG$') && [ -n "$battle" ] && [ "$battle" != "$title" ]; }
if ! wait_for 50 find_battle; then
    echo "   \"Battle\" did not take at once (title $(ask state frmBegin)): clicked again"
    click_centre "$(ask where frmBegin.lblBattle)"
    wait_for 50 find_battle
fi
[ -n "$battle" ] || { echo "FAIL: no battle window"; cat "$work/game.log"; exit 1; }
wait_for 20 viewable "$battle"
sleep 0.3
check workarea "the battle window ($(frame_rect "$battle")) lies in the work area ($workarea)" \
    inside "$(frame_rect "$battle")" "$workarea"
# The player aims at the first monster before the first turn: the battle window has the last input.
click_centre "$(ask where frmMain.lblmon1N)"

attacks=""
find_attacks() { attacks=$(visible_window '^Attacks$') && viewable "$attacks"; }
if ! wait_for 100 find_attacks; then
    echo "FAIL: \"Attacks\" did not open within 10 s"; cat "$work/game.log"; exit 1
fi
first_place=$(inside_rect "$attacks")
check keyboard_1 "\"Attacks\" took the keyboard at its opening after a click in the battle window" \
    wait_for 10 is_active "$attacks"
sleep 1
check no_jump "\"Attacks\" opened at its place at once ($first_place, a second later $(inside_rect "$attacks"))" \
    [ "$first_place" = "$(inside_rect "$attacks")" ]
frame=$(frame_rect "$attacks")
covered=$(ask covered "$frame")
check placement "its frame ($frame, frame extents $(extents "$attacks")) covers nothing the player must see (covers: $covered)" \
    [ "$covered" = nothing ]
check on_screen "its frame lies in the work area" inside "$frame" "$workarea"
check owned "\"Attacks\" is transient for the battle window" owned_by "$attacks" "$battle"

# The frame asks for what the design has: move only (Motif functions without minimise 8, maximise 16, close 32).
motif=$(xprop -id "$attacks" _MOTIF_WM_HINTS | grep -o '0x[0-9a-f]*' | head -2 | tr '\n' ' ')
read -r mflags mfunctions <<<"$motif"
check motif "its frame asks for no minimise, maximise or close (Motif hints $motif)" \
    eval '[ -n "${mflags:-}" ] && (( (mflags & 1) && !(mfunctions & (1 | 8 | 16 | 32)) ))'
allowed=$(xprop -id "$attacks" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g; s/,//g')
refused=$(tr ' ' '\n' <<<"$allowed" | grep -x -e MINIMIZE -e MAXIMIZE_HORZ -e MAXIMIZE_VERT -e CLOSE -e RESIZE -e FULLSCREEN | tr '\n' ' ')
if [ -z "$refused" ]; then pass "the window manager offers no minimise, maximise, resize or close"; note actions ok
else echo "refused: the window manager offers ${refused}on \"Attacks\" whatever it asks"; note actions "refused(${refused% })"; fi

# A click on the first monster's name aims at it and raises the battle window's own stacking: "Attacks" stays above,
# and the turn's repeated showing leaves the keyboard with the battle window.
click_centre "$(ask where frmMain.lblmon1N)"
sleep 0.3
check stays_above "after a click on a monster's name \"Attacks\" stays above the battle window" above "$attacks" "$battle"
sleep 0.6
check keeps_keyboard "the battle window keeps the keyboard while the turn waits" is_active "$battle"

# The window manager's close request (Alt+F4 on the active window) leaves the command window open.
xdotool windowactivate --sync "$attacks" 2>/dev/null
xdotool key alt+F4
sleep 0.5
check close "Alt+F4 leaves \"Attacks\" open" viewable "$attacks"

# Minimised by force: the next full gauge tick brings it back. It can come back before a look at it, so its state
# and its unmapping are followed meanwhile.
xprop -spy -id "$attacks" _NET_WM_STATE >"$work/states" 2>/dev/null &
spy=$!
stdbuf -oL xev -id "$attacks" -event structure >"$work/events" 2>/dev/null &
watch=$!
sleep 0.3
xdotool windowminimize "$attacks" 2>/dev/null
sleep 1.5
kill "$spy" "$watch" 2>/dev/null
if grep -q UnmapNotify "$work/events" || grep -q _NET_WM_STATE_HIDDEN "$work/states"; then
    back() { viewable "$attacks" && ! state_of "$attacks" | grep -q _NET_WM_STATE_HIDDEN && above "$attacks" "$battle"; }
    check minimise "minimised, \"Attacks\" came back above the battle window at the next tick" back
else
    echo "refused: the window manager did not minimise \"Attacks\" (states seen: $(tr '\n' ' ' <"$work/states"))"
    note minimise refused
fi

# ---------------------------------------------------------------- "Attacks" rolled up
# The player rolls it up (xfwm4's shade button; a request as a pager makes it): it is unrolled at once and has the
# keyboard again, as it had before, not the frame. Its states are followed meanwhile, as for the minimise.
shade_case() {
    if ! grep -qw SHADE <<<"$allowed"; then
        echo "refused: the window manager offers no shade on \"Attacks\""; note shade refused
        return
    fi
    xdotool windowactivate --sync "$attacks" 2>/dev/null
    wait_for 10 is_active "$attacks"
    xprop -spy -id "$attacks" _NET_WM_STATE >"$work/states" 2>/dev/null &
    local spy=$!
    sleep 0.2
    wmctrl -i -r "$attacks" -b add,shaded
    sleep 1
    kill "$spy" 2>/dev/null
    if ! grep -q _NET_WM_STATE_SHADED "$work/states"; then
        echo "refused: the window manager did not roll \"Attacks\" up"; note shade refused
        return
    fi
    unrolled() { viewable "$attacks" && ! state_of "$attacks" | grep -q _NET_WM_STATE_SHADED; }
    check shade "rolled up, \"Attacks\" was unrolled at once" wait_for 20 unrolled
    check shade_keyboard "unrolled, \"Attacks\" has the keyboard again" wait_for 20 is_active "$attacks"
}
shade_case

# ---------------------------------------------------------------- a pick in Magic, and the next opening
# The first entry of whichever magic list the turn shows (or of the lists given), picked from its opened list with
# Enter.
pick_first() {
    local list rect lists=("$@")
    [ $# -gt 0 ] || lists=(cmbUMagic cmbAmagic cmbUAttacks cmbAattacks)
    for list in "${lists[@]}"; do
        rect=$(ask where "frmAttack.$list")
        [ "$rect" != none ] && break
    done
    [ "$rect" = none ] && return 1
    click_centre "$rect"
    sleep 0.3
    xdotool key Return
}
pick_first || fail "no list to pick from in \"Attacks\""
hidden=false
for _ in 1 2 3; do
    # The next party member's turn may follow at once: played too, until the window closes.
    wait_for 10 not_viewable "$attacks" && { hidden=true; break; }
    pick_first
done
if $hidden; then
    click_centre "$(ask where frmMain.lblmon1N)"
    if wait_for 100 find_attacks; then
        check keyboard_2 "the next opening of \"Attacks\" after a click in the battle window took the keyboard" \
            wait_for 10 is_active "$attacks"
    else
        fail "\"Attacks\" did not open again"; note keyboard_2 FAIL
    fi
else
    fail "\"Attacks\" did not close after the picks"; note keyboard_2 FAIL
fi

# ---------------------------------------------------------------- the battle window in each corner
# The player drags the battle window into each corner of the work area while a turn waits, then plays the turn:
# the next opening of "Attacks" (the user's gauge filled at once) lies in the work area and covers nothing the
# player must see, whichever side of the battle window has room.
close_attacks() {
    for _ in 1 2 3 4; do
        viewable "$attacks" || return 0
        # The turn is played through the game's own list (the placement is what is looked at here): its
        # first entry, "Fight".
        if [ "$(ask where frmAttack.cmbUAttacks)" != none ]; then ask set frmAttack.cmbUAttacks.ListIndex 0 >/dev/null
        else ask set frmAttack.cmbAattacks.ListIndex 0 >/dev/null; fi
        wait_for 20 not_viewable "$attacks" && return 0
    done
    return 1
}
corner_case() {  # corner_case NAME X Y
    local frame covered
    # The user lives on through the four turns (a fallen user ends the game with the defeat question).
    ask set frmMain.lbluserlife.Caption 300 >/dev/null
    # Without --sync, which waits for ever where the window manager keeps the window from going quite there.
    xdotool windowmove "$battle" "$2" "$3" 2>/dev/null
    sleep 0.5
    aim_at_standing
    if ! close_attacks; then fail "\"Attacks\" did not close after the picks ($1)"; note "corner_$1" FAIL; return; fi
    ask set frmMain.lblUserAttack.Caption 60 >/dev/null
    if ! wait_for 50 find_attacks; then fail "\"Attacks\" did not open ($1)"; note "corner_$1" FAIL; return; fi
    sleep 0.3
    frame=$(frame_rect "$attacks")
    covered=$(ask covered "$frame")
    check "corner_$1" "battle window at $(frame_rect "$battle") ($1): \"Attacks\" at $frame, in the work area, covers ${covered}" \
        eval '[ "$covered" = nothing ] && inside "$frame" "$workarea"'
}
# A blow needs a monster standing to aim at (a monster's fall takes the aim away): the first that stands is aimed
# at, and cannot fall.
aim_at_standing() {
    local slot life
    for slot in 1 2 3 4; do
        life=lblmon${slot}hp
        [ "$slot" = 1 ] && life=lblmonhp
        [ "$(ask get "frmMain.lblmon${slot}N.Visible")" = true ] || continue  # a fallen monster's name goes
        ask set "frmMain.$life.Caption" 999 >/dev/null
        click_centre "$(ask where "frmMain.lblmon${slot}N")"
        return 0
    done
    return 1
}
if viewable "$attacks"; then
    read -r _ _ bw bh < <(frame_rect "$battle")
    read -r ax ay aw ah <<<"$workarea"
    corner_case top_left "$ax" "$ay"
    corner_case top_right $((ax + aw - bw)) "$ay"
    corner_case bottom_left "$ax" $((ay + ah - bh))
    corner_case bottom_right $((ax + aw - bw)) $((ay + ah - bh))
    # Back to the middle for what follows.
    xdotool windowmove "$battle" $((ax + (aw - bw) / 2)) $((ay + (ah - bh) / 2)) 2>/dev/null
    sleep 0.3
else
    fail "no turn to move the battle window in"; note corner_top_left FAIL
fi

# ---------------------------------------------------------------- victories
# Minimised, the victory window (shown once) comes back with the keyboard when the player goes back to the battle
# window: a click in it, or its task bar entry where the window manager has minimised it too (openbox takes a
# window's owner along). KWin and mutter keep an owned window with its owner: there the player minimises the
# battle window, which takes the victory window along, and brings it back from the task bar.
victory_minimise_case() {
    local how="the victory window"
    xdotool windowminimize "$victory" 2>/dev/null
    if ! wait_for 20 not_viewable "$victory"; then
        how="the battle window"
        xdotool windowminimize "$battle" 2>/dev/null
        if ! wait_for 20 not_viewable "$victory"; then
            echo "refused: the window manager minimised neither the victory window nor the battle window"
            note victory_back refused
            return
        fi
    fi
    if viewable "$battle"; then click_centre "$(ask where frmMain.lblstatus)"; else xdotool windowactivate "$battle"; fi
    check victory_back "$how minimised, the victory window came back when the player went back to the battle window" \
        wait_for 20 viewable "$victory"
    check victory_back_keyboard "back, the victory window has the keyboard" wait_for 20 is_active "$victory"
}
victory=""
find_victory() { victory=$(visible_window '^You Won!$') && viewable "$victory"; }
[ "$(ask set frmMain.lblalldead.Caption 0)" = ok ] || fail "could not bring on a victory"
if wait_for 50 find_victory; then
    check victory_owned "the victory window is transient for the battle window" owned_by "$victory" "$battle"
    wait_for 10 above "$victory" "$battle"
    check victory_above "the victory window lies above the battle window" above "$victory" "$battle"
    check victory_keyboard "the victory window has the keyboard" wait_for 10 is_active "$victory"
    victory_minimise_case
    xdotool windowactivate --sync "$victory" 2>/dev/null
    wait_for 10 is_active "$victory"
    xdotool key Return
    check victory_enter "Enter on the victory window brings the next battle" wait_for 20 not_viewable "$victory"
    [ "$(ask set frmMain.lblalldead.Caption 0)" = ok ] || fail "could not bring on a second victory"
    if wait_for 50 find_victory; then
        sleep 0.3
        click_centre "$(inside_rect "$victory")"
        check victory_click "a click on the victory window brings the next battle" wait_for 20 not_viewable "$victory"
    else
        fail "the second victory window did not open"; note victory_click FAIL
    fi
else
    fail "the victory window did not open"; note victory_owned FAIL
fi

# ---------------------------------------------------------------- a defeat
# The question answers Yes or No only: the window manager's close (Alt+F4, a close request as its close button or a
# pager sends) leaves it there, and minimised (the window manager takes the battle window along) it comes back at
# once, the battle window under it.
question_cases() {
    stays() { viewable "$question" && ! state_of "$question" | grep -q _NET_WM_STATE_HIDDEN && kill -0 "$app"; }
    xdotool windowactivate --sync "$question" 2>/dev/null
    xdotool key alt+F4
    sleep 0.5
    check question_alt_f4 "Alt+F4 on the question leaves it there" stays
    wmctrl -i -c "$question"
    sleep 0.5
    check question_close "a close request on the question leaves it there" stays
    xprop -spy -id "$question" _NET_WM_STATE >"$work/states" 2>/dev/null &
    local spy=$!
    stdbuf -oL xev -id "$question" -event structure >"$work/events" 2>/dev/null &
    local watch=$!
    sleep 0.3
    xdotool windowminimize "$question" 2>/dev/null
    sleep 1.5
    kill "$spy" "$watch" 2>/dev/null
    if grep -q UnmapNotify "$work/events" || grep -q _NET_WM_STATE_HIDDEN "$work/states"; then
        back() {
            stays && viewable "$battle" && ! state_of "$battle" | grep -q _NET_WM_STATE_HIDDEN &&
                above "$question" "$battle"
        }
        check question_minimise "minimised, the question came back at once with the battle window under it" back
    else
        echo "refused: the window manager did not minimise the question"; note question_minimise refused
    fi
}

question=""
find_question() { question=$(visible_window '^Game Over$') && viewable "$question"; }
[ "$(ask set frmMain.lblyourdead.Caption 0)" = ok ] || fail "could not bring on a defeat"
if wait_for 50 find_question; then
    check question_owned "the defeat question is transient for the battle window" owned_by "$question" "$battle"
    wait_for 10 above "$question" "$battle"
    check question_above "the defeat question lies above the battle window" above "$question" "$battle"
    read -r _ _ bw _ < <(inside_rect "$battle")
    read -r _ _ qw qh < <(inside_rect "$question")
    scale=$((bw / 477))
    check question_scale "the defeat question is drawn at the game's scale $scale (${qw}x${qh} px)" \
        [ "$qw" -ge $((250 * scale)) -a "$qh" -ge $((75 * scale)) ]
    sleep 1
    question_cases
    xdotool windowactivate --sync "$question" 2>/dev/null
    xdotool key y
    wait_for 20 not_viewable "$question" || { xdotool key Return; wait_for 20 not_viewable "$question"; }
    plays_on() { viewable "$battle" && [ "$(ask state frmMain | cut -d' ' -f1)" = shown ]; }
    check play_again "Yes to the question plays on" wait_for 20 plays_on
else
    fail "the defeat question did not open"; note question_owned FAIL
fi

check whole "the game stayed whole" kill -0 "$app"
ask quit >/dev/null
[ -s "$work/game.log" ] && { echo "   the game said:"; sed 's/^/   | /' "$work/game.log" | head -20; }
echo "matrix $wm_name $screen$matrix"
[ "$failures" -eq 0 ] && echo "all window manager checks passed"
exit $((failures > 0))
