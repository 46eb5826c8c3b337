#include "battle/mod_attacks.h"

#include <array>
#include <string>

#include "battle/battle.h"
#include "board/picture_store.h"
#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "battle/designs/attack_design.h"

namespace valdoria {

namespace {

enum class Member { User, Ally, Monster };

// What differs between the user's and the ally's "Fight".
struct Fighter {
    Member who;
    const PartyMemberCells* cells;
    std::string Battle::*actorName;
    rt::ComboBox AttackDesign::*attackList;
    double stepForwardLeft;            // 240 twips towards the monsters from where the member stands
    int rollN, rollK;                  // damage Roll(n, k)
    const char* selfHitText;           // the two texts differ on purpose: " hit himself!" and " hits himself"
    Store store;                       // the attacker's poses
    int selfHitPose;                   // the attacker's own picture when it hits itself
};

constexpr Fighter kUser{.who = Member::User, .cells = &kUserCells, .actorName = &Battle::userActorName,
                        .attackList = &AttackDesign::cmbUAttacks, .stepForwardLeft = 5280, .rollN = 10, .rollK = 55,
                        .selfHitText = " hits himself", .store = Store::User, .selfHitPose = 6};
constexpr Fighter kAlly{.who = Member::Ally, .cells = &kAllyCells, .actorName = &Battle::allyActorName,
                        .attackList = &AttackDesign::cmbAattacks, .stepForwardLeft = 5400, .rollN = 5, .rollK = 35,
                        .selfHitText = " hit himself!", .store = Store::Ally, .selfHitPose = 6};

// A target: the cells a blow writes, and who stands there.
struct Target {
    BoardCell<rt::OptionButton> option;
    BoardCell<rt::Label> life;
    BoardCell<rt::Label> damage;
    BoardCell<rt::Label> counter;
    Member member;
};

template <class Cells>
constexpr Target targetOf(const Cells& cells, Member member) {
    return {cells.option, cells.life, cells.damage, cells.counter, member};
}

// In the order their options are tested.
constexpr std::array<Target, 6> kTargets{
    targetOf(kUserCells, Member::User),          targetOf(kAllyCells, Member::Ally),
    targetOf(kMonsterSlots[0], Member::Monster), targetOf(kMonsterSlots[1], Member::Monster),
    targetOf(kMonsterSlots[2], Member::Monster), targetOf(kMonsterSlots[3], Member::Monster),
};

// A party member hit by its partner shows the same picture a monster's hit gives it.
void showPartnerHit(Battle& game, Member hitMember) {
    if (hitMember == Member::User) game.frmMain.imguser.setPicture(game.picture(Store::User, 3));
    else game.frmMain.imgally.setPicture(game.picture(Store::Ally, 4));
}

void fight(Battle& game, const Fighter& x) {
    MainBoard& m = game.frmMain;

    // The refusal always begins with the ally's name, even on the user's turn: the game's own wording, kept.
    if (m.optnone.value()) {
        m.lblstatus.setCaption(game.allyActorName + " Attack Someone!");
        return;
    }

    std::string& name = game.*x.actorName;
    const PartyMemberCells& own = *x.cells;
    name = (m.*own.nameLabel).caption();
    if ((game.frmAttack.*x.attackList).text() != "Fight") return;

    (m.*own.image).setLeft(x.stepForwardLeft);
    game.actionDamage = static_cast<int16_t>(rt::Roll(game.rt.rng(), x.rollN, x.rollK));
    (m.*own.gauge).setCaption("0");
    (m.*own.bar).setWidth(15);
    m.lblstatus.setCaption(name + " attacks!");

    for (const Target& t : kTargets) {
        if (!(m.*t.option).value()) continue;
        const bool self = t.member == x.who;
        if (self) m.lblstatus.setCaption(name + x.selfHitText);
        const int16_t d = game.actionDamage;
        (m.*t.life).setCaption(rt::NumText(rt::ReadNum((m.*t.life).caption()) - d));
        (m.*t.damage).setCaption(rt::NumText(d));
        (m.*t.counter).setCaption("0");
        if (self) (m.*own.image).setPicture(game.picture(x.store, x.selfHitPose));
        else if (t.member != Member::Monster) showPartnerHit(game, t.member);  // a monster's picture stays
        break;  // exactly one option is selected
    }

    game.frmAttack.setVisible(false);
}

}  // namespace

void UserFight(Battle& game) { fight(game, kUser); }
void AllyFight(Battle& game) { fight(game, kAlly); }

}  // namespace valdoria
