#!/usr/bin/python3
"""A screen reader's view of the game over AT-SPI, as a blind player would work it.

Finds the game on the accessibility bus, reads the title, the info window, the battle window and the victory
window by name and role, presses "Battle" and the monsters' names through their accessible actions, uses Fight
through the list that has the keyboard, and listens to what the game announces. Prints "ok: ..." for each check and
"FAIL: ..." for each failed one; exits 1 when any failed. Every announcement heard is written to the log named by
the first argument (one line each), for whoever wants to read what a player would have heard."""
import re
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)  # libatspi renamed a few calls that Debian 12 still needs
Role = Atspi.Role
State = Atspi.StateType
log = open(sys.argv[1] if len(sys.argv) > 1 else "/dev/null", "w")
failures = 0
heard = []      # (time, kind, text) of every event a reader speaks from
focus = [None]  # the object that last took the focus
# How long a wait for something the game must do may take. Every wait ends as soon as the state or the event it
# waits for is there, so this is only spent when something is wrong: it is sized for a loaded two-core machine,
# where starting the game or opening a window may take many seconds.
DEADLINE = 60


def check(what, ok):
    global failures
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures += 1
    return ok


def pump(seconds):
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(find, seconds=DEADLINE):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        pump(0.05)
    return None


def name(obj):
    try:
        return obj.get_name() or ""
    except GLib.Error:
        return ""


def role(obj):
    try:
        return obj.get_role()
    except GLib.Error:
        return None


def states(obj):
    try:
        return obj.get_state_set()
    except GLib.Error:
        return Atspi.StateSet.new([])


def children(obj):
    try:
        return [obj.get_child_at_index(i) for i in range(obj.get_child_count())]
    except GLib.Error:
        return []


def walk(obj, depth=0):
    yield obj
    if depth < 12:
        for child in children(obj):
            if child is not None:
                yield from walk(child, depth + 1)


def find_all(root, wanted_role, wanted_name=None):
    return [o for o in walk(root) if role(o) == wanted_role and (wanted_name is None or
            (wanted_name(name(o)) if callable(wanted_name) else name(o) == wanted_name))]


def find_one(root, wanted_role, wanted_name=None):
    found = find_all(root, wanted_role, wanted_name)
    return found[0] if found else None


def on_event(event):
    source = event.source
    kind = event.type
    if kind.startswith("object:state-changed:showing") and event.detail1 and role(source) == Role.NOTIFICATION:
        heard.append((time.time(), "news", name(source)))
    elif kind.startswith("object:property-change:accessible-name") and role(source) == Role.STATUS_BAR:
        heard.append((time.time(), "status", name(source)))
    elif kind.startswith("object:state-changed:focused") and event.detail1:
        focus[0] = source
        heard.append((time.time(), "focus", f"{name(source)} ({source.get_role_name()})"))
    elif kind.startswith("window:activate"):
        heard.append((time.time(), "window", name(source)))
    else:
        return
    log.write(f"{heard[-1][1]}: {heard[-1][2]}\n")
    log.flush()


def news_since(moment):
    return [text for when, kind, text in heard if kind == "news" and when >= moment]


def press_index(obj):
    """The place of the press action among the object's actions; None when it has none."""
    try:
        names = [Atspi.Action.get_action_name(obj, i).lower() for i in range(Atspi.Action.get_n_actions(obj))]
    except (GLib.Error, TypeError):
        return None
    return names.index("press") if "press" in names else None


def press(obj):
    index = press_index(obj) if obj is not None else None
    return index is not None and Atspi.Action.do_action(obj, index)


def key(keysym):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def active(obj):
    return obj is not None and states(obj).contains(State.ACTIVE)


def key_to(target, keysym, or_none_active=False):
    """A key for a window: pressed once the window has the keyboard (it may be in the tree well before the X server
    maps it and gives it the focus, and a key pressed before goes elsewhere). The target is a window or a function
    that finds the window meant. With or_none_active, also once no window of the game has the keyboard: with no
    window manager, closing a dialog gives the focus back to the screen, whence keys go to the window under the
    pointer (the title, which fills the middle of the screen), and nothing makes that window active again."""
    find = target if callable(target) else lambda: target

    def ready():
        win = find()
        if active(win):
            return win
        if or_none_active and win is not None and shown(win) and not any(active(w) for w in children(win.get_application())):
            return win
        return None
    win = wait_for(ready)
    key(keysym)
    return win is not None


def window(app, title):
    return find_one(app, Role.FRAME, title)


def shown(obj):
    return states(obj).contains(State.SHOWING)


def the_game():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and name(app) == "Valdoria":
            return app
    return None


def title_window(app):
    title = wait_for(lambda: title_frame(app))
    if not check("the title window is found by its name", title is not None):
        return None
    check("the title reads as text", find_one(title, Role.LABEL, "Valdoria RPG") is not None)
    for choice, usable in [("New Game", False), ("Load Game", False), ("Battle", True), ("Information", True),
                           ("Quit", True)]:
        button = find_one(title, Role.PUSH_BUTTON, choice)
        check(f'"{choice}" is a button, ' + ("usable" if usable else "greyed"),
              button is not None and states(button).contains(State.ENABLED) == usable)
    return title


def info_window(app):
    listen()
    check('"Information" is pressed by its name', press(find_one(app, Role.PUSH_BUTTON, "Information")))
    info = wait_for(lambda: find_one(app, Role.DIALOG, "Valdoria RPG Info"))
    if check("the info window is found by its title, a dialog", info is not None):
        for line in ["Version 5.3.2000", "A Valdoria battle game made by the Valdoria team", "Made with C++ and Qt"]:
            check(f'the credits read "{line}"', find_one(info, Role.LABEL, line) is not None)
    listen()
    check("the info window has the keyboard", key_to(info, Gdk_Escape))
    check("Escape closes the info window", wait_for(lambda: find_one(app, Role.DIALOG, "Valdoria RPG Info") is None))


Gdk_Escape, Gdk_Return, Gdk_Up, Gdk_Down, Gdk_F2, Gdk_1 = 0xFF1B, 0xFF0D, 0xFF52, 0xFF54, 0xFFBF, 0x31


def party_row(board, member, life, magic):
    button = find_one(board, Role.PUSH_BUTTON, member)
    check(f'"{member}" is a button that aims', button is not None and press_named(button))
    text = find_one(board, Role.LABEL, lambda n: re.fullmatch(rf"-?\d+ of {life} life, -?\d+ of {magic} magic", n))
    check(f"{member}'s life and magic read as text: {name(text) if text else None}", text is not None)
    bar = find_one(board, Role.PROGRESS_BAR, f"{member} gauge")
    check(f"{member}'s gauge is a progress bar with its value", bar is not None
          and 0 <= Atspi.Value.get_current_value(bar) <= Atspi.Value.get_maximum_value(bar)
          and Atspi.Value.get_maximum_value(bar) in (60, 75))


def press_named(obj):
    return press_index(obj) is not None


def monsters(board):
    names = find_all(board, Role.PUSH_BUTTON)
    return [b for b in names if name(b) not in ("??????", "Soldier") and shown(b)]


def by_keys():
    return "--keys" in sys.argv


def listen():
    """With --keys, a player's pause to hear what was said before the next key."""
    if by_keys():
        pump(1.5)


def choose_battle_by_keys(app):
    """Down lights the first usable choice, which a reader hears as the focus; Enter takes it."""
    title = title_frame(app)
    battle = find_one(title, Role.PUSH_BUTTON, "Battle") if title else None
    lit = None
    for _ in range(4):  # a player who hears nothing presses again, and goes back from a choice past Battle
        focused = lit_choice(title)
        key_to(title, Gdk_Up if focused in ("Information", "Quit") else Gdk_Down, or_none_active=True)
        # The highlight is the button's focused state; the focus event may come later than the state.
        lit = wait_for(lambda: battle if battle is not None and states(battle).contains(State.FOCUSED) else None, 10)
        if lit:
            break
    check('Down moves the focus to "Battle", a button', lit is not None and role(lit) == Role.PUSH_BUTTON)
    listen()
    key_to(title, Gdk_Return, or_none_active=True)
    return True


def lit_choice(title):
    """The name of the title's choice the keyboard lights, or None."""
    buttons = find_all(title, Role.PUSH_BUTTON) if title else []
    return next((name(b) for b in buttons if states(b).contains(State.FOCUSED)), None)


def title_frame(app):
    return next((w for w in find_all(app, Role.FRAME, "Valdoria RPG") if find_one(w, Role.PUSH_BUTTON, "Battle")), None)


def battle_frame(app):
    """The battle window, told from the title (the same caption) by its status line."""
    return next((w for w in find_all(app, Role.FRAME, "Valdoria RPG") if find_one(w, Role.STATUS_BAR)), None)


def battle_window(app):
    started = time.time()
    if by_keys():
        choose_battle_by_keys(app)
    else:
        check('"Battle" is pressed by its name', press(find_one(app, Role.PUSH_BUTTON, "Battle")))
    board = wait_for(lambda: battle_frame(app))
    if not check("the battle window is found with its status line", board is not None):
        return None
    status = find_one(board, Role.STATUS_BAR)
    check('the status line reads "Valdoria RPG"', name(status) == "Valdoria RPG")
    foes = monsters(board)
    check("four monsters are buttons named by the encounter",
          len(foes) == 4 and all(name(b) and not name(b).startswith("Monster #") for b in foes))
    check("each monster's picture is named for it",
          all(find_one(board, Role.IMAGE, name(b)) is not None for b in foes))
    check("the first monster is the target", len(foes) == 4 and states(foes[0]).contains(State.SELECTED))
    party_row(board, "??????", 300, 50)
    party_row(board, "Soldier", 150, 30)
    check("aiming at a monster by its name's action (or its number key) selects it and is announced", len(foes) == 4 and aim(board, foes[1])
          and not states(foes[0]).contains(State.SELECTED))
    check("the new encounter is announced",
          wait_for(lambda: [t for t in news_since(started) if t.startswith("Monsters: ")]) is not None)
    return board


def aim(board, foe):
    moment = time.time()
    who = name(foe)
    slot = re.search(r"\d", foe.get_description() or "")
    if by_keys() and slot:
        key_to(lambda: battle_window_with_keyboard(board), Gdk_1 + int(slot.group()) - 1)  # numbers aim
    else:
        press(foe)
    said = wait_for(lambda: [t for t in news_since(moment) if re.search(rf"Target: {re.escape(who)}\b", t)])
    return said is not None and states(foe).contains(State.SELECTED)


def battle_window_with_keyboard(board):
    """The battle's window that has the keyboard: the battle window, or the command window over it."""
    app = board.get_application()
    candidates = [board] + find_all(app, Role.FRAME, "Attacks") + find_all(app, Role.FRAME, "You Won!")
    return next((w for w in candidates if active(w)), None)


def fight_list(app):
    """The Fight list when it has the keyboard: told by the focus event, or found so when a key went astray."""
    commands = window(app, "Attacks")
    if focus[0] is not None and role(focus[0]) == Role.COMBO_BOX and name(focus[0]) == "Fight" and shown(focus[0]) \
            and active(commands):
        return focus[0]
    for combo in find_all(commands, Role.COMBO_BOX, "Fight") if commands else []:
        if shown(combo) and states(combo).contains(State.FOCUSED):
            return combo
    return None


def take_turn(app, board, first, since):
    """Waits for the party's turn, aims at a standing monster and uses Fight through the list with the keyboard.
    Gives the moment of the Enter (None when no turn came); since is the moment of the last action before."""
    turn = wait_for(lambda: fight_list(app), 30)
    if turn is None:
        return None
    if first:
        commands = window(app, "Attacks")
        acting = [p for p in find_all(commands, Role.PANEL) if name(p) in ("??????", "Soldier")] if commands else []
        check('a turn opens "Attacks" named for the acting member, the focus on the Fight list', bool(acting)
              and find_one(acting[0], Role.LABEL, name(acting[0])) is not None)
        check("the turn is announced", wait_for(lambda: [t for t in news_since(since) if "'s turn" in t])
              is not None)
    foes = monsters(board)
    if foes and not any(states(foe).contains(State.SELECTED) for foe in foes):
        aim(board, foes[0])
    listen()
    focus[0] = None
    moment = time.time()
    key(Gdk_Return)  # the list has the focus, so its window has the keyboard
    # The status bar's new name (it may be emptied again within a tick) is in the news that follows.
    said = wait_for(lambda: [t for when, kind, text in heard if kind == "status" and when >= moment and text
                             for t in news_since(moment) if text in t], DEADLINE if first else 10)
    if first:
        check("Fight through the list: the status line's new text is announced and reads on the status bar",
              said is not None)
    # The list gives up the keyboard once the command is taken (else the Enter went astray and is pressed again).
    wait_for(lambda: not (shown(turn) and states(turn).contains(State.FOCUSED)), 10)
    return moment


def falls(news):
    return sum(len(re.findall(r"(?:^|[.!?] )[^.!?]* falls(?=[.!?]|$)", t)) for t in news)


def fallen_gone(board, fallen):
    """The fallen are gone from the tree with their pictures: as many monster buttons and pictures as stand."""
    pictures = [p for p in find_all(board, Role.IMAGE) if name(p) not in ("??????", "Soldier")]
    return len(monsters(board)) == 4 - fallen and len(pictures) == 4 - fallen


def victory_window(app, board):
    won = window(app, "You Won!")
    check("the victory window is found by its title", won is not None)
    if won is None:
        return
    lines = [name(o) for o in find_all(won, Role.LABEL)]
    check(f"the victory window's lines read: {lines}", len(lines) == 4 and lines[1].startswith("Exp: ")
          and lines[2].startswith("Gold: ") and lines[3].startswith("Recived a "))
    check("the victory is announced with its lines",
          wait_for(lambda: any("You Won! Exp: " in t for t in news_since(0))) is not None)
    moment = time.time()
    if by_keys():
        listen()
        key_to(won, Gdk_Return)
    else:
        check("a line of the victory window is pressed", press(find_all(won, Role.LABEL)[0]))
    check("the victory window goes and a new encounter is announced",
          wait_for(lambda: window(app, "You Won!") is None
                   and [t for t in news_since(moment) if "Monsters: " in t]) is not None)
    check("four monsters stand again", wait_for(lambda: len(monsters(board)) == 4))


def question(app):
    box = find_one(app, Role.ALERT) or find_one(app, Role.DIALOG, "Game Over")
    if box is None:
        return False
    check("the question reads", any("play again" in name(o) for o in walk(box)))
    press(find_one(box, Role.PUSH_BUTTON, "Yes") or find_one(box, Role.PUSH_BUTTON, "&Yes"))
    return True


def play(app, board, started):
    """Turns until the battle is won; checks the fallen leave the tree on the way."""
    first = True
    turns = 0
    falls_checked = False
    since = len(news_since(0))
    acted = started
    end = time.time() + 240
    while time.time() < end and window(app, "You Won!") is None:
        if question(app):
            continue
        before = len(news_since(0))
        moment = take_turn(app, board, first, acted)
        if moment is not None:
            acted = moment
            turns += 1
            first = False
        pump(0.3)
        if not falls_checked and falls(news_since(0)[before:]):
            fallen = falls(news_since(0)[since:])
            check("a monster's fall is announced and it leaves the tree with its picture",
                  wait_for(lambda: fallen_gone(board, fallen)))
            falls_checked = True
    check(f"the battle is won by keyboard and accessible actions ({turns} turns)", window(app, "You Won!") is not None)


def party_key(board):
    listen()
    moment = time.time()
    key_to(lambda: battle_window_with_keyboard(board), Gdk_F2)
    said = wait_for(lambda: [t for t in news_since(moment) if "??????: " in t and "Target: " in t])
    check(f"F2 reads the party's state aloud: {said[0] if said else None}", said is not None)


def main():
    listener = Atspi.EventListener.new(on_event)
    for kind in ["object:state-changed:showing", "object:property-change:accessible-name",
                 "object:state-changed:focused", "window:activate"]:
        listener.register(kind)
    app = wait_for(the_game)
    if not check("the game is on the accessibility bus", app is not None):
        return 1
    app.set_cache_mask(Atspi.Cache.NONE)
    if title_window(app) is None:
        return 1
    info_window(app)
    started = time.time()
    board = battle_window(app)
    if board is None:
        return 1
    party_key(board)
    play(app, board, started)
    victory_window(app, board)
    return 1 if failures else 0


sys.exit(main())
