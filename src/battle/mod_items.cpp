#include "battle/mod_items.h"

#include <array>
#include <string>
#include <string_view>

#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "runtime/planted_fault.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// A party member's cell an item raises, and the cell that caps it.
struct Pool {
    BoardCell<rt::Label> PartyMemberCells::*value;
    BoardCell<rt::Label> PartyMemberCells::*max;
};

constexpr Pool kLifePool{&PartyMemberCells::life, &PartyMemberCells::maxLife};
constexpr Pool kMagicPool{&PartyMemberCells::magicPoints, &PartyMemberCells::maxMagicPoints};

// A "Mendrel" or "Mindsalt" given to one party member: the member it is given to (whose gauge it spends), the pool
// it raises and by how much, and the picture it shows (-1: none).
struct Restore {
    std::string_view item;
    const PartyMemberCells* member;
    Pool pool;
    int amount;
    bool needsStandingAlly;  // a life cell that reads exactly "0" (a fallen ally) takes no "Mendrel"
    Store store;
    int pose;
};

constexpr int kNoPicture = -1;

constexpr std::array<Restore, 4> kRestores{{
    {"Mendrel", &kAllyCells, kLifePool, 100, true, Store::Ally, 1},
    {"Mendrel", &kUserCells, kLifePool, 100, false, Store::User, 0},
    {"Mindsalt", &kAllyCells, kMagicPool, 100, false, Store::Ally, kNoPicture},
    {"Mindsalt", &kUserCells, kMagicPool, 50, false, Store::User, kNoPicture},
}};

// The fallen ally is recognised by the text of its life cell, not its number: a cell still reading "-3" (a hit
// the battle watcher has not yet seen) counts as standing.
bool allyLifeReadsZero(FrmMain& m) { return m.lblallylife.caption() == "0"; }

// The item leaves the bag: the selected entry goes, and the list has no selection afterwards.
void useUpSelected(Game& game) { game.frmAttack.cmbitems.removeItem(game.frmAttack.cmbitems.listIndex()); }

void restore(Game& game, const Restore& r) {
    FrmMain& m = game.frmMain;
    if (r.needsStandingAlly && allyLifeReadsZero(m)) return;

    const PartyMemberCells& member = *r.member;
    rt::Label& value = m.*(member.*r.pool.value);
    rt::Label& max = m.*(member.*r.pool.max);
    value.setCaption(rt::NumText(rt::ReadNum(value.caption()) + r.amount));
    bool capped = !(VALDORIA_PLANTED("mendrel-cap") && r.item == "Mendrel");
    if (capped && rt::ReadNum(value.caption()) > rt::ReadNum(max.caption())) value.setCaption(max.caption());

    (m.*member.gauge).setCaption("0");
    (m.*member.bar).setWidth(15);
    m.lblstatus.setCaption(std::string(r.item));
    useUpSelected(game);
    game.frmAttack.setVisible(false);
    if (r.pose != kNoPicture) (m.*member.image).setPicture(game.picture(r.store, r.pose));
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
        if (r.item == name && (m.*r.member->option).value()) {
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
