/*
 * Connects the battle window's labels, menus and timers to the methods that do the work. The
 * lambdas capture this and look up controls and game state when the event fires, not when they are
 * bound.
 */
#include "windows/main/frm_main.h"

namespace valdoria {

// Binds every control event of the battle window to its handler.
FrmMain::FrmMain(rt::Runtime& runtime, Game& game) : MainBoard(runtime), game_(game) {
    // The names in the command panel choose the party's target.
    lblmon1N.onClick = [this] { optmon1.setValue(true); };
    lblmon2N.onClick = [this] { optmon2.setValue(true); };
    lblmon3N.onClick = [this] { optmon3.setValue(true); };
    lblmon4N.onClick = [this] { optmon4.setValue(true); };
    // The party's own names are targets too, for the user and the ally.
    lblUserName.onClick = [this] { optzuser.setValue(true); };
    lblallyname.onClick = [this] { optzally.setValue(true); };

    mnuNew.onClick = [this] { newGame(); };
    mnuExit.onClick = [this] { exitGame(); };
    mnuOff.onClick = [this] { soundOff(); };
    mnuOn.onClick = [this] { soundOn(); };

    timUserAttacks.onTick = [this] { userGaugeTick(); };
    timallyattacks.onTick = [this] { allyGaugeTick(); };
    // The four monster timers share one handler; it turns the slot into a table index, so slot 4
    // reads entry 3 and must stay within 1 to 4.
    timMon1.onTick = [this] { monsterGaugeTick(1); };
    timMon2.onTick = [this] { monsterGaugeTick(2); };
    timMon3.onTick = [this] { monsterGaugeTick(3); };
    timMon4.onTick = [this] { monsterGaugeTick(4); };
    timCheck.onTick = [this] { battleWatcherTick(); };
    timhand.onTick = [this] { targetPointerTick(); };
    timdamageset.onTick = [this] { damagePopupTick(); };
    // The victory window's reset enables this timer again for the next encounter.
    timwinlose.onTick = [this] { outcomeWatcherTick(); };
}

}  // namespace valdoria
