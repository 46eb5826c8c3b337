#include "battle/mod_attacks.h"

#include <array>
#include <string>

#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

enum class Member { User, Ally, Monster };

// What differs between the user's and the ally's "Fight".
struct Fighter {
    Member who;
    rt::Label MainBoard::*nameLabel;
    std::string Game::*actorName;
    rt::ComboBox AttackDesign::*attackList;
    rt::Image MainBoard::*image;
    double stepForwardLeft;            // 240 twips towards the monsters from where the member stands
    int rollN, rollK;                  // damage Roll(n, k)
    rt::Label MainBoard::*gauge;
    rt::Shape MainBoard::*bar;
    const char* selfHitText;           // the two texts differ on purpose: " hit himself!" and " hits himself"
    Store store;                       // the attacker's poses
    int selfHitPose;                   // the attacker's own picture when it hits itself
};

constexpr Fighter kUser{.who = Member::User, .nameLabel = &MainBoard::lblUserName, .actorName = &Game::userActorName,
                        .attackList = &AttackDesign::cmbUAttacks, .image = &MainBoard::imguser, .stepForwardLeft = 5280,
                        .rollN = 10, .rollK = 55, .gauge = &MainBoard::lblUserAttack, .bar = &MainBoard::shpUA,
                        .selfHitText = " hits himself", .store = Store::User, .selfHitPose = 6};
constexpr Fighter kAlly{.who = Member::Ally, .nameLabel = &MainBoard::lblallyname, .actorName = &Game::allyActorName,
                        .attackList = &AttackDesign::cmbAattacks, .image = &MainBoard::imgally, .stepForwardLeft = 5400,
                        .rollN = 5, .rollK = 35, .gauge = &MainBoard::lblAllyAttack, .bar = &MainBoard::shpAA,
                        .selfHitText = " hit himself!", .store = Store::Ally, .selfHitPose = 6};

// The targets, in the order their options are tested.
struct Target {
    rt::OptionButton MainBoard::*option;
    rt::Label MainBoard::*life;
    rt::Label MainBoard::*damage;
    rt::Label MainBoard::*check;
    Member member;
};

constexpr std::array<Target, 6> kTargets{{
    {&MainBoard::optzuser, &MainBoard::lbluserlife, &MainBoard::lbluserdam, &MainBoard::lblUsercheck, Member::User},
    {&MainBoard::optzally, &MainBoard::lblallylife, &MainBoard::lblallydam, &MainBoard::lblAllycheck, Member::Ally},
    {&MainBoard::optmon1, &MainBoard::lblmonhp, &MainBoard::lblmon1dam, &MainBoard::lblmon1check, Member::Monster},
    {&MainBoard::optmon2, &MainBoard::lblmon2hp, &MainBoard::lblmon2dam, &MainBoard::lblmon2check, Member::Monster},
    {&MainBoard::optmon3, &MainBoard::lblmon3hp, &MainBoard::lblmon3dam, &MainBoard::lblmon3check, Member::Monster},
    {&MainBoard::optmon4, &MainBoard::lblmon4hp, &MainBoard::lblmon4dam, &MainBoard::lblmon4check, Member::Monster},
}};

// A party member hit by its partner shows the same picture a monster's hit gives it.
void showPartnerHit(Game& game, Member hitMember) {
    if (hitMember == Member::User) game.frmMain.imguser.setPicture(game.picture(Store::User, 3));
    else game.frmMain.imgally.setPicture(game.picture(Store::Ally, 4));
}

void fight(Game& game, const Fighter& x) {
    FrmMain& m = game.frmMain;

    // The refusal always begins with the ally's name, even on the user's turn: the game's own wording, kept.
    if (m.optnone.value()) {
        m.lblstatus.setCaption(game.allyActorName + " Attack Someone!");
        return;
    }

    std::string& name = game.*x.actorName;
    name = (m.*x.nameLabel).caption();
    if ((game.frmAttack.*x.attackList).text() != "Fight") return;

    (m.*x.image).setLeft(x.stepForwardLeft);
    game.actionDamage = static_cast<int16_t>(rt::Roll(game.rt.rng(), x.rollN, x.rollK));
    (m.*x.gauge).setCaption("0");
    (m.*x.bar).setWidth(15);
    m.lblstatus.setCaption(name + " attacks!");

    for (const Target& t : kTargets) {
        if (!(m.*t.option).value()) continue;
        const bool self = t.member == x.who;
        if (self) m.lblstatus.setCaption(name + x.selfHitText);
        const int16_t d = game.actionDamage;
        (m.*t.life).setCaption(rt::NumText(rt::ReadNum((m.*t.life).caption()) - d));
        (m.*t.damage).setCaption(rt::NumText(d));
        (m.*t.check).setCaption("0");
        if (self) (m.*x.image).setPicture(game.picture(x.store, x.selfHitPose));
        else if (t.member != Member::Monster) showPartnerHit(game, t.member);  // a monster's picture stays
        break;  // exactly one option is selected
    }

    game.frmAttack.setVisible(false);
}

}  // namespace

void UserFight(Game& game) { fight(game, kUser); }
void AllyFight(Game& game) { fight(game, kAlly); }

}  // namespace valdoria
