#include "battle/mod_items.h"

#include <array>
#include <string>
#include <string_view>

#include "battle/battle.h"
#include "battle/item_catalogue.h"
#include "board/picture_store.h"
#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "battle/designs/attack_design.h"
#include "battle/designs/battle_win_design.h"

namespace valdoria {

namespace {

// A party member's cell an item raises, and the cell that caps it.
struct Pool {
    BoardCell<rt::Label> PartyMemberCells::*value;
    BoardCell<rt::Label> PartyMemberCells::*max;
};

constexpr Pool kLifePool{&PartyMemberCells::life, &PartyMemberCells::maxLife};
constexpr Pool kMagicPool{&PartyMemberCells::magicPoints, &PartyMemberCells::maxMagicPoints};

// What restoring does for one party member: whose cells it writes (and whose gauge it spends), and the picture a
// restored life shows (a restored MP shows none).
struct Member {
    const PartyMemberCells* cells;
    int Item::*amount;
    bool lifeNeedsStandingAlly;  // a life cell that reads exactly "0" (a fallen ally) takes no life restore
    Store store;
    int lifePose;
};

// In the order their options are tested.
constexpr std::array<Member, 2> kMembers{{
    {&kAllyCells, &Item::allyAmount, true, Store::Ally, 1},
    {&kUserCells, &Item::userAmount, false, Store::User, 0},
}};

constexpr int kAwakePose = 5;

// The fallen ally is recognised by the text of its life cell, not its number: a cell still reading "-3" (a hit
// the battle watcher has not yet seen) counts as standing.
bool allyLifeReadsZero(MainBoard& m) { return m.lblallylife.caption() == "0"; }

// The item leaves the bag: the selected entry goes, and the list has no selection afterwards.
void useUpSelected(Battle& game) { game.frmAttack.cmbitems.removeItem(game.frmAttack.cmbitems.listIndex()); }

void restore(Battle& game, const Item& item, const Member& who) {
    MainBoard& m = game.frmMain;
    const bool life = item.effect == ItemEffect::RestoreLife;
    if (life && who.lifeNeedsStandingAlly && allyLifeReadsZero(m)) return;

    const PartyMemberCells& member = *who.cells;
    const Pool& pool = life ? kLifePool : kMagicPool;
    rt::Label& value = m.*(member.*pool.value);
    rt::Label& max = m.*(member.*pool.max);
    value.setCaption(rt::NumText(rt::ReadNum(value.caption()) + item.*who.amount));
    if (rt::ReadNum(value.caption()) > rt::ReadNum(max.caption())) value.setCaption(max.caption());

    (m.*member.gauge).setCaption("0");
    (m.*member.bar).setWidth(15);
    m.lblstatus.setCaption(std::string(item.name));
    useUpSelected(game);
    game.frmAttack.setVisible(false);
    if (life) (m.*member.image).setPicture(game.picture(who.store, who.lifePose));
}

// Brings the fallen ally back at 25 life, whoever is targeted; it is the user's gauge that is spent.
void wake(Battle& game) {
    MainBoard& m = game.frmMain;
    if (!allyLifeReadsZero(m)) return;

    m.lblallylife.setCaption(rt::NumText(kWakeplume.allyAmount));
    m.lblstatus.setCaption(std::string(kWakeplume.name));
    m.timallyattacks.setEnabled(true);
    m.imgally.setPicture(game.picture(Store::Ally, kAwakePose));
    useUpSelected(game);
    m.lbldead.setCaption("3");
    m.lblUserAttack.setCaption("0");
    m.shpUA.setWidth(15);
    game.frmAttack.setVisible(false);
}

}  // namespace

void UseItem(Battle& game) {
    MainBoard& m = game.frmMain;
    const Item* item = findItem(game.frmAttack.cmbitems.text());
    if (!item) return;  // any other text does nothing

    if (item->effect == ItemEffect::WakeAlly) {
        wake(game);
        return;
    }
    // Life and MP act only on the user or the ally; any other target does nothing.
    for (const Member& who : kMembers) {
        if ((m.*who.cells->option).value()) {
            restore(game, *item, who);
            return;
        }
    }
}

void AwardItem(Battle& game) {
    game.rt.Randomize();
    const int k = rt::Roll(game.rt.rng(), static_cast<double>(kRewards.size()), 1);
    const std::string item(kRewards[k - 1]->name);
    game.frmAttack.cmbitems.addItem(item);  // appended without selecting it, so no Click follows
    // "Recived" is the game's own spelling of the victory window's text: keep it.
    game.frmBattleWin.lblitem.setCaption("Recived a " + item);
}

}  // namespace valdoria
