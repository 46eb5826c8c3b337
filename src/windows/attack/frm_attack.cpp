#include "windows/attack/frm_attack.h"

#include <string>

#include "battle/item_catalogue.h"
#include "battle/mod_attacks.h"
#include "battle/mod_items.h"
#include "battle/mod_spells.h"
#include "battle/party_figures.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

FrmAttack::FrmAttack(rt::Runtime& runtime, Game& game) : AttackDesign(runtime), game_(game) {
    // A pick in a list runs its action; so does a selection made from code (the load's, below).
    cmbUAttacks.onClick = [this] { UserFight(game_); };
    cmbUMagic.onClick = [this] { UserCast(game_); };
    cmbAattacks.onClick = [this] { AllyFight(game_); };
    cmbAmagic.onClick = [this] { AllyCast(game_); };
    cmbitems.onClick = [this] { UseItem(game_); };
    Timer1.onTick = [this] { nameTick(); };
}

// Fills the lists. Each first selection runs that list's action once against the board as it stands, which is
// how the first battle comes to start with both party gauges empty.
void FrmAttack::onLoad() {
    cmbUAttacks.setEnabled(false);
    cmbUMagic.setEnabled(false);
    cmbAattacks.setEnabled(false);
    cmbAmagic.setEnabled(false);
    cmbitems.setEnabled(false);

    cmbUAttacks.addItem("Fight");
    cmbUAttacks.setListIndex(0);
    for (const char* spell : {"Bolt2", "Fire2", "Ice2", "Cure"}) cmbUMagic.addItem(spell);
    cmbUMagic.setListIndex(0);
    cmbAattacks.addItem("Fight");
    cmbAattacks.setListIndex(0);
    for (const char* spell : {"Bolt", "Fire", "Ice"}) cmbAmagic.addItem(spell);
    cmbAmagic.setListIndex(0);

    Timer1.setInterval(1);

    FrmMain& m = game_.frmMain;
    m.lblmonhp.setCaption("27");
    m.lblmon1dam.setCaption("");
    m.mbluserMP.setCaption("30");
    m.lblstatus.setCaption("");
    m.mblallymp.setCaption("15");

    for (const Item* item : kStartingBag) cmbitems.addItem(std::string(item->name));
    cmbitems.setListIndex(0);
}

// The window system cannot close the command window. Closing would unload it, and the next full gauge would load
// it again in the middle of a battle, its load resetting monster 1's life, both magic figures and the status
// line. It only hides and shows as the turns say.
void FrmAttack::onCloseRequest() {}

// Names the member whose turn it is; the ally's name wins when both gauges are full. Before the first turn the
// name reads "Name:" and the window is kept hidden.
void FrmAttack::nameTick() {
    FrmMain& m = game_.frmMain;
    if (rt::ReadNum(m.lblUserAttack.caption()) == kUserFullGauge) lblNAme.setCaption(m.lblUserName.caption());
    if (rt::ReadNum(m.lblAllyAttack.caption()) == kAllyFullGauge) lblNAme.setCaption(m.lblallyname.caption());
    if (lblNAme.caption() == "Name:") setVisible(false);
}

}  // namespace valdoria
