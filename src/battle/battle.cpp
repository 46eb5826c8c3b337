/*
 * Binds the battle routines' shared state to the windows it refers to, and looks up pictures by
 * store and index.
 */
#include "battle/battle.h"

#include "board/monster_slot.h"
#include "board/frm_pic.h"
#include "board/picture_store.h"

namespace valdoria {

Battle::Battle(rt::Runtime& rt, FrmPic& frmPic, MainBoard& frmMain, AttackDesign& frmAttack,
               BattleWinDesign& frmBattleWin)
    : rt(rt), frmPic(frmPic), frmMain(frmMain), frmAttack(frmAttack), frmBattleWin(frmBattleWin), monsterSlots(4) {}

// Defined here, where MonsterSlot is a complete type; the header only declares it, and destroying
// the vector needs the whole type.
Battle::~Battle() = default;

const rt::Picture& Battle::picture(Store store, int index) {
    switch (store) {
        case Store::User: return frmPic.imguser[index].picture();
        case Store::Ally: return frmPic.Image2[index].picture();
        case Store::Monster: return frmPic.imgmonster[index].picture();
    }
    return frmPic.imguser[0].picture();
}

}  // namespace valdoria
