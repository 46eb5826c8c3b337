#include "battle/mod_items.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// A "Mendrel" or "Mindsalt" given to one party member: the cell it raises, by how much, the cell that caps it,
// whose gauge it spends and the picture it shows (-1: none).
struct Restore {
    std::string_view item;
    rt::OptionButton MainBoard::*option;
    rt::Label MainBoard::*value;
    int amount;
    rt::Label MainBoard::*max;
    bool needsStandingAlly;  // a life cell that reads exactly "0" (a fallen ally) takes no "Mendrel"
    rt::Label MainBoard::*gauge;
    rt::Shape MainBoard::*bar;
    rt::Image MainBoard::*image;
    Store store;
    int pose;
};

constexpr int kNoPicture = -1;

constexpr std::array<Restore, 4> kRestores{{
    {"Mendrel", &MainBoard::optzally, &MainBoard::lblallylife, 100, &MainBoard::lblAMaxlife, true,
     &MainBoard::lblAllyAttack, &MainBoard::shpAA, &MainBoard::imgally, Store::Ally, 1},
    {"Mendrel", &MainBoard::optzuser, &MainBoard::lbluserlife, 100, &MainBoard::lblUMaxLife, false,
     &MainBoard::lblUserAttack, &MainBoard::shpUA, &MainBoard::imguser, Store::User, 0},
    {"Mindsalt", &MainBoard::optzally, &MainBoard::mblallymp, 100, &MainBoard::mblallympMax, false,
     &MainBoard::lblAllyAttack, &MainBoard::shpAA, nullptr, Store::Ally, kNoPicture},
    {"Mindsalt", &MainBoard::optzuser, &MainBoard::mbluserMP, 50, &MainBoard::mbluserMaxmp, false,
     &MainBoard::lblUserAttack, &MainBoard::shpUA, nullptr, Store::User, kNoPicture},
}};

// The fallen ally is recognised by the text of its life cell, not its number: a cell still reading "-3" (a hit
// the battle watcher has not yet seen) counts as standing.
bool allyLifeReadsZero(FrmMain& m) { return m.lblallylife.caption() == "0"; }

// The item leaves the bag: the selected entry goes, and the list has no selection afterwards.
void useUpSelected(Game& game) { game.frmAttack.cmbitems.removeItem(game.frmAttack.cmbitems.listIndex()); }

void restore(Game& game, const Restore& r) {
    FrmMain& m = game.frmMain;
    if (r.needsStandingAlly && allyLifeReadsZero(m)) return;

    rt::Label& value = m.*r.value;
    value.setCaption(rt::NumText(rt::ReadNum(value.caption()) + r.amount));
    if (rt::ReadNum(value.caption()) > rt::ReadNum((m.*r.max).caption())) value.setCaption((m.*r.max).caption());

    (m.*r.gauge).setCaption("0");
    (m.*r.bar).setWidth(15);
    m.lblstatus.setCaption(std::string(r.item));
    useUpSelected(game);
    game.frmAttack.setVisible(false);
    if (r.pose != kNoPicture) (m.*r.image).setPicture(game.picture(r.store, r.pose));
}

// Brings the fallen ally back at 25 life, whoever is targeted; it is the user's gauge that is spent.
void wake(Game& game) {
    FrmMain& m = game.frmMain;
    if (!allyLifeReadsZero(m)) return;

    m.lblallylife.setCaption("25");
    m.lblstatus.setCaption("Wakeplume");
    m.timallyattacks.setEnabled(true);
    m.imgally.setPicture(game.picture(Store::Ally, 5));
    useUpSelected(game);
    m.lbldead.setCaption("3");
    m.lblUserAttack.setCaption("0");
    m.shpUA.setWidth(15);
    game.frmAttack.setVisible(false);
}

// The rewards, by the roll 1 .. 3.
constexpr std::array<std::string_view, 3> kRewards{"Mendrel", "Mindsalt", "Wakeplume"};

}  // namespace

void UseItem(Game& game) {
    FrmMain& m = game.frmMain;
    const std::string name = game.frmAttack.cmbitems.text();

    if (name == "Wakeplume") {
        wake(game);
        return;
    }
    // "Mendrel" and "Mindsalt" act only on the user or the ally; any other target, or any other text, does nothing.
    for (const Restore& r : kRestores) {
        if (r.item == name && (m.*r.option).value()) {
            restore(game, r);
            return;
        }
    }
}

void AwardItem(Game& game) {
    game.rt.Randomize();
    const int k = rt::Roll(game.rt.rng(), 3, 1);
    const std::string item(kRewards[k - 1]);
    game.frmAttack.cmbitems.addItem(item);  // appended without selecting it, so no Click follows
    // "Recived" is the game's own spelling of the victory window's text: keep it.
    game.frmBattleWin.lblitem.setCaption("Recived a " + item);
}

}  // namespace valdoria
