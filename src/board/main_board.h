/*
 * Lays out the battle window and, in the same controls, stores a running battle: life, magic
 * points, gauges, attack cases and rewards are kept as label captions. RollEncounter fills the
 * monster cells; the attack, spell and item code then reads a caption as a number, changes it and
 * writes it back as text, so a caption used in arithmetic must start as a plain number. The option
 * buttons tell that code who is targeted. Members are built in declaration order, so a menu or
 * frame has to stand before the controls that name it as parent.
 */
#pragma once
#include "board/picture_store.h"
#include "runtime/form.h"

namespace valdoria {

// The looks the battle window's labels share.
namespace look {
using rt::Align;
using rt::colors::White;
// Inline gives all source files that include this header one shared font object instead of a
// private copy each.
inline const rt::Font kBold12{"MS Sans Serif", 12, true};
inline const rt::Font kBold8{"MS Sans Serif", 8.25, true};
// A visible label: white bold text on a transparent background.
inline rt::LabelDesign shown(std::string caption, const rt::Font& font, Align align = Align::Left) {
    return rt::transparentText(std::move(caption), font, White, align);
}
// A cell of a hidden panel: the runtime's default look.
inline rt::LabelDesign cell(std::string caption) { return {.caption = std::move(caption)}; }
}  // namespace look

// The battle window `frmMain` as designed: every control with its design values. The whole state of a battle
// lives in these controls (see the window's code for what changes them). Borderless with a menu bar; designed
// 9765 x 9765 twips, cut to 7155 x 7770 by its load.
class MainBoard : public rt::Form {
public:
    // The Form base is constructed before the members below, so each of them can be handed *this
    // as its window.
    explicit MainBoard(rt::Runtime& runtime);

    // --- Menus
    rt::MenuItem mnuFile{*this, "mnuFile", {.caption = "File"}};
    rt::MenuItem mnuNew{*this, "mnuNew", {.caption = "&New Game"}, &mnuFile};
    rt::MenuItem mnuSave{*this, "mnuSave", {.caption = "&Save Game"}, &mnuFile, false};
    rt::MenuItem s{*this, "s", {.caption = "-"}, &mnuFile};
    rt::MenuItem mnuExit{*this, "mnuExit", {.caption = "&Exit"}, &mnuFile};
    rt::MenuItem mnuSound{*this, "mnuSound", {.caption = "&Sound"}};
    rt::MenuItem mnuOn{*this, "mnuOn", {.caption = "On", .checked = true}, &mnuSound};
    rt::MenuItem mnuOff{*this, "mnuOff", {.caption = "Off"}, &mnuSound};

    // --- Backgrounds, behind everything else
    rt::Image imgfightbg{*this, "imgfightbg", rt::at(0, 840, 7200, 4440), {.picture = art::battlefield()}};
    // The strip ends at 930 and the battlefield begins at 840, so they overlap by 90 twips. The
    // battlefield ends at 840 + 4440 = 5280, exactly where the command panel begins.
    rt::Image imgstatus{*this, "imgstatus", rt::at(0, 0, 7200, 930), {.picture = art::statusStrip()}};
    rt::Image imgmenu{*this, "imgmenu", rt::at(0, 5280, 7155, 1845), {.picture = art::commandPanel()}};

    // --- Status strip and battlefield
    rt::Label lblstatus{*this, "lblstatus", rt::at(120, 360, 6735, 375), look::shown("Valdoria RPG", look::kBold12, look::Align::Center)};
    // Sizes are in twips, 15 to a pixel of the stored picture: entry 5 is 48 x 48 pixels, hence
    // 720 x 720, and entry 0 is 32 x 48, hence 480 x 720. They are the Grisko and Halberk
    // pictures, so the design shows the first of kMonsterGroups until RollEncounter sets each
    // slot's picture.
    rt::Image imgmon1{*this, "imgmon1", rt::at(1680, 3480, 720, 720), {.picture = storePicture(Store::Monster, 5)}};
    rt::Image imgmon2{*this, "imgmon2", rt::at(1080, 4200, 720, 720), {.picture = storePicture(Store::Monster, 5)}};
    rt::Image imgmon3{*this, "imgmon3", rt::at(840, 3120, 480, 720), {.picture = storePicture(Store::Monster, 0)}};
    rt::Image imgmon4{*this, "imgmon4", rt::at(240, 3600, 480, 720), {.picture = storePicture(Store::Monster, 0)}};
    // fight() steps a member forward to an absolute position worked out from these left edges:
    // 5520 - 240 = 5280 for the user and 5640 - 240 = 5400 for the ally. Moving either picture
    // means changing its stepForwardLeft too.
    rt::Image imguser{*this, "imguser", rt::at(5520, 3840, 240, 360), {.picture = storePicture(Store::User, 2)}};
    rt::Image imgally{*this, "imgally", rt::at(5640, 4080, 240, 360), {.picture = storePicture(Store::Ally, 2)}};
    // The monsters' damage popups start dark grey and opaque; the load makes them transparent.
    rt::Label lblmon1dam{*this, "lblmon1dam", rt::at(1680, 3720, 615, 255), popup()};
    // Each popup sits 240 twips below the top of its monster's picture, here 4200 + 240 = 4440, so
    // the two have to be moved together.
    rt::Label lblmon2dam{*this, "lblmon2dam", rt::at(1200, 4440, 615, 255), popup()};
    rt::Label lblmon3dam{*this, "lblmon3dam", rt::at(720, 3360, 615, 255), popup()};
    rt::Label lblmon4dam{*this, "lblmon4dam", rt::at(240, 3840, 615, 255), popup()};
    rt::Label lbluserdam{*this, "lbluserdam", rt::at(5880, 3840, 615, 255), look::shown("", look::kBold8, look::Align::Center)};
    rt::Label lblallydam{*this, "lblallydam", rt::at(5880, 4200, 615, 255), look::shown("", look::kBold8, look::Align::Center)};
    rt::Image imghandBattle{*this, "imghandBattle", rt::hidden(rt::at(6480, 4800, 480, 480)), {.picture = art::battleHand()}};

    // --- Command panel: the monster list
    rt::Label lblmon1N{*this, "lblmon1N", rt::at(120, 5520, 1575, 255), look::shown("Monster #1", look::kBold12)};
    rt::Label lblmon2N{*this, "lblmon2N", rt::at(120, 5880, 1575, 255), look::shown("Monster #2", look::kBold12)};
    rt::Label lblmon3N{*this, "lblmon3N", rt::at(120, 6240, 1575, 255), look::shown("Monster #3", look::kBold12)};
    rt::Label lblmon4N{*this, "lblmon4N", rt::at(120, 6600, 1575, 255), look::shown("Monster #4", look::kBold12)};
    // Each hand starts 120 twips above its name. The rows are 360 apart but a hand is 480 high, so
    // hands shown on neighbouring rows would overlap by 120.
    rt::Image imgmonhand1{*this, "imgmonhand1", rt::hidden(rt::at(2160, 5400, 480, 480)), {.picture = art::nameHand()}};
    rt::Image imgmonhand2{*this, "imgmonhand2", rt::hidden(rt::at(2160, 5760, 480, 480)), {.picture = art::nameHand()}};
    rt::Image imgmonhand3{*this, "imgmonhand3", rt::hidden(rt::at(2160, 6120, 480, 480)), {.picture = art::nameHand()}};
    rt::Image imgmonhand4{*this, "imgmonhand4", rt::hidden(rt::at(2160, 6480, 480, 480)), {.picture = art::nameHand()}};

    // --- Command panel: the party
    rt::Label lblUserName{*this, "lblUserName", rt::at(3000, 5400, 1695, 375), look::shown("??????", look::kBold12)};
    rt::Label lblallyname{*this, "lblallyname", rt::at(3000, 5880, 1815, 255), look::shown("Soldier", look::kBold12)};
    rt::Label lbluserlife{*this, "lbluserlife", rt::at(4560, 5640, 615, 255), look::shown("300", look::kBold8, look::Align::Right)};
    rt::Label lblUMaxLife{*this, "lblUMaxLife", rt::at(5280, 5640, 375, 255), look::shown("300", look::kBold8)};
    // The item code takes the ally as fallen only when this caption is exactly "0". Whatever
    // writes it must therefore use the plain number form: "00" or "0.0" would count as standing,
    // and the ally could not be woken.
    rt::Label lblallylife{*this, "lblallylife", rt::at(4800, 6120, 375, 255), look::shown("150", look::kBold8, look::Align::Right)};
    rt::Label lblAMaxlife{*this, "lblAMaxlife", rt::at(5280, 6120, 375, 255), look::shown("150", look::kBold8)};
    rt::Shape Shape1[2]{
        {*this, "Shape1", rt::at(4920, 5520, 1455, 135), {.borderColor = look::White}, nullptr, 0},
        {*this, "Shape1", rt::at(4920, 6000, 1455, 135), {.borderColor = look::White}, nullptr, 1}};
    // The user's bar: white outline, opaque white inside hatched with diagonal lines.
    rt::Shape shpUA{*this, "shpUA", rt::at(4920, 5520, 15, 135),
                    {.borderColor = look::White, .fillStyle = rt::FillStyle::DiagonalHatch, .fillColor = rt::colors::Black,
                     .backStyle = 1, .backColor = look::White}};
    // The ally's bar: outline and inside in the system's window colour.
    rt::Shape shpAA{*this, "shpAA", rt::at(4920, 6000, 15, 135),
                    {.borderColor = rt::colors::WindowBack, .fillStyle = rt::FillStyle::Solid,
                     .fillColor = rt::colors::WindowBack, .backStyle = 1, .backColor = rt::colors::WindowBack}};
    rt::Label mbluserMP{*this, "mbluserMP", rt::at(5760, 5640, 255, 255), look::shown("50", look::kBold8, look::Align::Right)};
    rt::Label mbluserMaxmp{*this, "mbluserMaxmp", rt::at(6120, 5640, 255, 255), look::shown("50", look::kBold8)};
    rt::Label mblallymp{*this, "mblallymp", rt::at(5760, 6120, 255, 255), look::shown("30", look::kBold8, look::Align::Right)};
    rt::Label mblallympMax{*this, "mblallympMax", rt::at(6120, 6120, 255, 255), look::shown("30", look::kBold8)};
    rt::Image imguserhand{*this, "imguserhand", rt::hidden(rt::at(6600, 5400, 480, 480)), {.picture = art::turnHand()}};
    rt::Image imgallyhand{*this, "imgallyhand", rt::hidden(rt::at(6600, 6000, 480, 480)), {.picture = art::turnHand()}};

    // --- Hidden panels, outside the part of the window that shows
    rt::Frame informationUser{*this, "informationUser", rt::at(7200, 0, 2535, 2055), {.caption = "User's Information"}};
    // This frame and the user's are hidden by position alone: their left edge, 7200, lies past the
    // 7155 the load leaves, so a wider window would expose them. Their gauge cells start at 74 and
    // 59, one tick short of kAllyFullGauge (75) and kUserFullGauge (60).
    rt::Frame fraAlly{*this, "fraAlly", rt::at(7200, 2160, 2535, 1935), {.caption = "Ally's Information"}};
    // With the window cut to 7770 high, at most 7770 - 7200 = 570 twips of this frame can show.
    // The first row of cells, at 600 inside the frame, falls just below that; a cell placed higher
    // could come into view.
    rt::Frame fraMonsters{*this, "fraMonsters", rt::at(0, 7200, 9735, 2535), {.caption = "Monsters:"}};

    // User's panel
    rt::Label lblUserAttack{*this, "lblUserAttack", rt::at(120, 240, 615, 255), look::cell("59"), &informationUser};
    rt::Label lblUsercheck{*this, "lblUsercheck", rt::at(840, 240, 615, 255), look::cell("0"), &informationUser};
    // Together with lbldead this decides whom a monster can hit: monsterAttack() draws floor(r *
    // (lbldead - lblyourdead)) + 1. The starting 3 and 1 give a range of 2, so r = 0.3 yields 1,
    // the user, and r = 0.75 yields 2, the ally.
    rt::Label lblyourdead{*this, "lblyourdead", rt::at(1560, 240, 615, 255), look::cell("1"), &informationUser};
    rt::Label lblUexp{*this, "lblUexp", rt::at(840, 600, 615, 255), look::cell("500"), &informationUser};
    rt::Label lblgroupgold{*this, "lblgroupgold", rt::at(840, 960, 615, 255), look::cell("400"), &informationUser};
    rt::Label lblhp{*this, "lblhp", rt::at(120, 1320, 615, 255), look::cell("200"), &informationUser};
    rt::Label lblmp{*this, "lblmp", rt::at(840, 1320, 615, 255), look::cell("30"), &informationUser};

    // Ally's panel
    rt::Label lblAllyAttack{*this, "lblAllyAttack", rt::at(120, 240, 615, 255), look::cell("74"), &fraAlly};
    rt::Label lblAllycheck{*this, "lblAllycheck", rt::at(840, 240, 615, 255), look::cell("0"), &fraAlly};
    // The 3 matches what wake() writes when the ally returns. With lblyourdead at 1, a 2 here
    // would cut the range to 1 and monsters could hit only the user.
    rt::Label lbldead{*this, "lbldead", rt::at(1560, 240, 615, 255), look::cell("3"), &fraAlly};
    rt::Label lblAexp{*this, "lblAexp", rt::at(840, 600, 615, 255), look::cell("100"), &fraAlly};
    rt::Label lblAllyhp{*this, "lblAllyhp", rt::at(120, 1320, 615, 255), look::cell("100"), &fraAlly};
    // Its name differs from mblallymp only in the first letter, but that label is on the command
    // panel and starts at 30. Both are labels, so mixing them up still compiles.
    rt::Label lblallymp{*this, "lblallymp", rt::at(840, 1320, 615, 255), look::cell("10"), &fraAlly};

    // Monsters' panel: one column per slot. Its top edge shows in the strip below the command panel, so its
    // cells start low enough to stay out of sight.
    rt::Label lblmonName{*this, "lblmonName", rt::at(1320, 600, 1815, 255), look::cell("Name:"), &fraMonsters};
    // The slot columns are 1920 twips apart, at 1320, 3240, 5160 and 7080, and the cells below
    // keep to them, with MP 720 further right. RollEncounter replaces the whole caption, prefix
    // included.
    rt::Label lblmon2name{*this, "lblmon2name", rt::at(3240, 600, 1815, 255), look::cell("Name:"), &fraMonsters};
    rt::Label lblmon3name{*this, "lblmon3name", rt::at(5160, 600, 1815, 255), look::cell("Name:"), &fraMonsters};
    rt::Label lblmon4name{*this, "lblmon4name", rt::at(7080, 600, 1815, 255), look::cell("Name:"), &fraMonsters};
    // RollEncounter rolls a new life for every slot, 25 to 34 for a Grisko (span 10, base 25).
    // Blows are subtracted with no lower limit, so 3 life less 12 damage reads -9.
    rt::Label lblmonhp{*this, "lblmonhp", rt::at(1320, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon2hp{*this, "lblmon2hp", rt::at(3240, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon3hp{*this, "lblmon3hp", rt::at(5160, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon4hp{*this, "lblmon4hp", rt::at(7080, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonmp{*this, "lblmonmp", rt::at(2040, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon2mp{*this, "lblmon2mp", rt::at(3960, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon3mp{*this, "lblmon3mp", rt::at(5880, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon4mp{*this, "lblmon4mp", rt::at(7800, 840, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonAttack1{*this, "lblmonAttack1", rt::at(1320, 1080, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonAttack2{*this, "lblmonAttack2", rt::at(3240, 1080, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonAttack3{*this, "lblmonAttack3", rt::at(5160, 1080, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonAttack4{*this, "lblmonAttack4", rt::at(7080, 1080, 615, 255), look::cell("0"), &fraMonsters};
    // An attack case of 0 belongs to no monster kind, as theirs run from 1 to 3, so a slot hits
    // nobody until RollEncounter has filled this cell.
    rt::Label lblmon1AC{*this, "lblmon1AC", rt::at(1320, 1320, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon2AC{*this, "lblmon2AC", rt::at(3240, 1320, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon3AC{*this, "lblmon3AC", rt::at(5160, 1320, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon4AC{*this, "lblmon4AC", rt::at(7080, 1320, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonMC{*this, "lblmonMC", rt::at(1320, 1560, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonMC2{*this, "lblmonMC2", rt::at(3240, 1560, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonMC3{*this, "lblmonMC3", rt::at(5160, 1560, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmonMC4{*this, "lblmonMC4", rt::at(7080, 1560, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon1check{*this, "lblmon1check", rt::at(1320, 1800, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon2check{*this, "lblmon2check", rt::at(3240, 1800, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon3check{*this, "lblmon3check", rt::at(5160, 1800, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblmon4check{*this, "lblmon4check", rt::at(7080, 1800, 615, 255), look::cell("0"), &fraMonsters};
    // RollEncounter sets this to 4, one for each slot it fills, and puts lbldmagecount back to 0.
    rt::Label lblalldead{*this, "lblalldead", rt::at(1320, 2040, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lbldmagecount{*this, "lbldmagecount", rt::at(3240, 2040, 615, 255), look::cell("0"), &fraMonsters};
    // Experience and gold are rolled when the encounter begins, not when it is won: 146 to 201
    // here and 104 to 403 for lblgold.
    rt::Label lblexp{*this, "lblexp", rt::at(5160, 2040, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label lblgold{*this, "lblgold", rt::at(7080, 2040, 615, 255), look::cell("0"), &fraMonsters};
    rt::Label infoAttack{*this, "infoAttack", rt::at(120, 600, 1095, 255), look::cell("Attacking:"), &fraMonsters};
    // A heading is tied to its row only by an equal top, 1320 here as for the attack case cells,
    // so a moved row needs its heading moved by hand.
    rt::Label infoAC{*this, "infoAC", rt::at(120, 1320, 1095, 255), look::cell("Attack Case:"), &fraMonsters};

    // The separators of the party rows and the headings of the panels: one control array.
    rt::Label infoCase[11]{
        {*this, "infoCase", rt::at(120, 1560, 1095, 255), look::cell("Monster Case:"), &fraMonsters, 0},
        {*this, "infoCase", rt::at(120, 1800, 1095, 255), look::cell("Reset Case"), &fraMonsters, 1},
        {*this, "infoCase", rt::at(4440, 2040, 615, 255), look::cell("Exp:"), &fraMonsters, 2},
        {*this, "infoCase", rt::at(6360, 2040, 615, 255), look::cell("Gold:"), &fraMonsters, 3},
        {*this, "infoCase", rt::at(120, 600, 615, 255), look::cell("Exp:"), &fraAlly, 4},
        {*this, "infoCase", rt::at(5160, 5640, 135, 255), look::shown("/", look::kBold8), nullptr, 5},
        {*this, "infoCase", rt::at(5160, 6120, 135, 255), look::shown("/", look::kBold8), nullptr, 6},
        {*this, "infoCase", rt::at(120, 960, 615, 255), look::cell("Gold:"), &informationUser, 7},
        {*this, "infoCase", rt::at(120, 600, 615, 255), look::cell("Exp:"), &informationUser, 8},
        {*this, "infoCase", rt::at(6000, 5640, 135, 255), look::shown("/", look::kBold8), nullptr, 9},
        {*this, "infoCase", rt::at(6000, 6120, 135, 255), look::shown("/", look::kBold8), nullptr, 10}};

    // The target selector: one group, exactly one selected.
    rt::OptionButton optmon1{*this, "optmon1", rt::at(120, 2280, 1215, 255), {.caption = "Monster 1", .value = true}, &fraMonsters};
    rt::OptionButton optmon2{*this, "optmon2", rt::at(1440, 2280, 1215, 255), {.caption = "Monster 2"}, &fraMonsters};
    rt::OptionButton optmon3{*this, "optmon3", rt::at(2760, 2280, 1215, 255), {.caption = "Monster 3"}, &fraMonsters};
    rt::OptionButton optmon4{*this, "optmon4", rt::at(4080, 2280, 1215, 255), {.caption = "Monster 4"}, &fraMonsters};
    // fight() tests the user's option first and UseItem the ally's. The result is the same only
    // because no two options are selected together.
    rt::OptionButton optzuser{*this, "optzuser", rt::at(5400, 2280, 1215, 255), {.caption = "User"}, &fraMonsters};
    rt::OptionButton optzally{*this, "optzally", rt::at(6720, 2280, 1215, 255), {.caption = "Ally"}, &fraMonsters};
    // With this selected, fight() and cast() write a refusal to lblstatus and return before any
    // gauge or MP is spent. A life or MP item stays in the bag, while one that wakes the ally
    // ignores the target.
    rt::OptionButton optnone{*this, "optnone", rt::at(8040, 2280, 1215, 255), {.caption = "None"}, &fraMonsters};

    // --- The battle clock: all on in the design, with no interval yet (the load gives them theirs).
    rt::Timer timUserAttacks{*this, "timUserAttacks", {.interval = 0}};
    rt::Timer timallyattacks{*this, "timallyattacks", {.interval = 0}};
    // RollEncounter enables all four monster timers, so a slot whose timer was stopped runs again
    // in the next battle.
    rt::Timer timMon1{*this, "timMon1", {.interval = 0}};
    rt::Timer timMon2{*this, "timMon2", {.interval = 0}};
    rt::Timer timMon3{*this, "timMon3", {.interval = 0}};
    rt::Timer timMon4{*this, "timMon4", {.interval = 0}};
    rt::Timer timCheck{*this, "timCheck", {.interval = 0}};
    rt::Timer timhand{*this, "timhand", {.interval = 0}};
    // The one timer designed with an interval; the other nine wait at 0. RollEncounter enables it
    // along with the monster timers.
    rt::Timer timdamageset{*this, "timdamageset", {.interval = 1}};
    rt::Timer timwinlose{*this, "timwinlose", {.interval = 0}};

    // --- The battle music
    rt::MidiControl MMControl1{*this, "MMControl1", rt::hidden(rt::at(8160, 4200, 1590, 330))};

private:
    // Static, as it needs nothing from a window still under construction. The initialisers above
    // may call it before its definition because default member initialisers see the whole class.
    static rt::LabelDesign popup() {
        return {.caption = "", .font = look::kBold8, .foreColor = look::White, .backColor = rt::colors::DarkGrey, .backStyle = 1};
    }
};

}  // namespace valdoria
