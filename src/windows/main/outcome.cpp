// The outcome watcher: the tick of `timwinlose`. Victory first, then defeat, in the same tick.
#include <cstdint>

#include "battle/mod_monsters.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

void FrmMain::outcomeWatcherTick() {
    // Victory: no monster left standing. Both party members get the whole experience.
    if (rt::ReadNum(lblalldead.caption()) <= 0) {
        int16_t experience = rt::ReadInt(lblexp.caption());
        int16_t gold = rt::ReadInt(lblgold.caption());
        lblUexp.setCaption(rt::NumText(rt::ReadNum(lblUexp.caption()) + experience));
        lblAexp.setCaption(rt::NumText(rt::ReadNum(lblAexp.caption()) + experience));
        lblgroupgold.setCaption(rt::NumText(rt::ReadNum(lblgroupgold.caption()) + gold));
        game_.frmBattleWin.show();  // its load (item, status, rewards) runs inside
        timwinlose.setEnabled(false);  // until the victory window's click: one payout per victory
        lblmon1dam.setVisible(false);
        lblmon2dam.setVisible(false);
        lblmon3dam.setVisible(false);
        lblmon4dam.setVisible(false);
    }

    // Defeat, tested whatever the victory test found: a victory and a defeat in one tick run both.
    if (rt::ReadNum(lblyourdead.caption()) <= 0) {
        lblstatus.setCaption("You have died! Game Over");
        timallyattacks.setEnabled(false);
        timUserAttacks.setEnabled(false);
        timMon1.setEnabled(false);
        timMon2.setEnabled(false);
        timMon3.setEnabled(false);
        timMon4.setEnabled(false);
        timhand.setEnabled(false);
        timCheck.setEnabled(false);
        // Modal. The desktop keeps delivering ticks while it is up, but the scheduler never re-enters a timer
        // whose tick is still running, so this timer's own ticks skip until the answer: one question per defeat.
        rt::MsgResult answer = game_.rt.msgBox({.text = "You Have Lost, Do you want to play again?",
                                                .title = "Game Over",
                                                .buttons = rt::MsgButtons::YesNo,
                                                .icon = rt::MsgIcon::Error});
        if (answer == rt::MsgResult::Yes) {
            playAgainReset();
        } else {
            game_.rt.end();
        }
    }
}

// After a Yes to the defeat question: the party stands again at full strength against a new encounter. The
// experience and gold totals, the items, the maximum cells, the damage counters and the images' Top stay.
void FrmMain::playAgainReset() {
    lbluserdam.setCaption("");
    lblallydam.setCaption("");
    lblmon1dam.setCaption("");
    lblmon2dam.setCaption("");
    lblmon3dam.setCaption("");
    lblmon4dam.setCaption("");
    lblUserAttack.setCaption("0");
    shpUA.setWidth(15);
    lblAllyAttack.setCaption("0");
    shpAA.setWidth(15);
    lblyourdead.setCaption("1");
    lbldead.setCaption("3");
    lbluserlife.setCaption("300");
    lblallylife.setCaption("150");
    mbluserMP.setCaption("50");
    mblallymp.setCaption("30");
    lblstatus.setCaption("Valdoria RPG");
    timallyattacks.setEnabled(true);
    timUserAttacks.setEnabled(true);
    timMon1.setEnabled(true);
    timMon2.setEnabled(true);
    timMon3.setEnabled(true);
    timMon4.setEnabled(true);
    timhand.setEnabled(true);
    timCheck.setEnabled(true);
    for (rt::OptionButton* option : {&optmon1, &optmon2, &optmon3, &optmon4}) option->setVisible(true);
    for (rt::Image* image : {&imgmon1, &imgmon2, &imgmon3, &imgmon4}) image->setVisible(true);
    for (rt::Label* name : {&lblmon1N, &lblmon2N, &lblmon3N, &lblmon4N}) name->setVisible(true);
    RollEncounter(game_);
    imguser.setPicture(game_.picture(Store::User, 2));
    imgally.setPicture(game_.picture(Store::Ally, 2));
    imguser.setLeft(5520);
    imgally.setLeft(5640);
}

}  // namespace valdoria
