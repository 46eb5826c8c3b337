#include "windows/screen_reader.h"

#include <algorithm>
#include <utility>

#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

using rt::ReadAs;
using rt::ReadOut;

// The board as it stands, read without loading anything (the battle window may not be loaded yet).
const std::string& caption(const rt::Label& label) { return label.props().caption; }
bool shows(const rt::Control& control) { return control.box().visible; }

// A label's text as one line: the credits break a line of theirs in two.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Sentences joined for one announcement: a full stop between them unless one ends its own way.
std::string joined(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!all.empty()) all += std::string_view("!.?").find(all.back()) == std::string_view::npos ? ". " : " ";
        all += part;
    }
    return all;
}

// "282 of 300 life, 50 of 50 magic"
std::string lifeAndMagic(const rt::Label& life, const rt::Label& maxLife, const rt::Label& magic,
                         const rt::Label& maxMagic) {
    return caption(life) + " of " + caption(maxLife) + " life, " + caption(magic) + " of " + caption(maxMagic) +
           " magic";
}

std::optional<ReadOut> text(std::string name, int order = 0) {
    return ReadOut{.as = ReadAs::Text, .name = std::move(name), .order = order};
}

}  // namespace

GameScreenReader::GameScreenReader(Game& game) : game_(game) { addReadOuts(); }

std::optional<rt::ReadOut> GameScreenReader::readOut(const rt::Control& control) {
    auto found = readOuts_.find(&control);
    if (found == readOuts_.end()) return std::nullopt;
    return found->second();
}

// The table of what reads, window by window. What is not in it (pointer frames, backgrounds, the hidden panels'
// cells, the outlines and separators around the figures) a reader passes over.
void GameScreenReader::addReadOuts() {
    FrmBegin& title = game_.frmBegin;
    readOuts_[&title.lblNAme] = [&title] { return text(caption(title.lblNAme)); };
    for (rt::Label* choice : {&title.lblNew, &title.Label2, &title.lblBattle, &title.lblInfo, &title.lblEnd}) {
        readOuts_[choice] = [choice] {
            return ReadOut{.as = ReadAs::Button, .name = caption(*choice), .available = choice->box().enabled,
                           .pressable = true};
        };
    }
    FrmInfo& info = game_.frmInfo;
    for (rt::Label* line : {&info.lblNAme, &info.lblNew, &info.Label2, &info.Label3, &info.Label4, &info.Label1}) {
        readOuts_[line] = [line] { return text(oneLine(caption(*line))); };
    }
    FrmAttack& commands = game_.frmAttack;
    for (rt::Label* heading : {&commands.lblNAme, &commands.lblattacks, &commands.lblitem, &commands.lblmagic}) {
        readOuts_[heading] = [heading] { return text(caption(*heading)); };
    }
    FrmBattleWin& won = game_.frmBattleWin;
    for (rt::Label* line : {&won.lblName, &won.lblexp, &won.lblgold, &won.lblitem}) {
        // Any of its lines, like the window, goes on to the next battle.
        readOuts_[line] = [line] { return ReadOut{.as = ReadAs::Text, .name = caption(*line), .pressable = true}; };
    }

    addBattleReadOuts();
}

// The battle window: the status line, each combatant's name, picture and damage number, the party's figures.
void GameScreenReader::addBattleReadOuts() {
    FrmMain& m = game_.frmMain;
    readOuts_[&m.lblstatus] = [&m] { return ReadOut{.as = ReadAs::StatusBar, .name = caption(m.lblstatus)}; };
    struct Slot {
        rt::Label& name;
        rt::Image& picture;
        rt::Label& damage;
        rt::OptionButton& aim;
    };
    const std::array<Slot, 4> slots{{{m.lblmon1N, m.imgmon1, m.lblmon1dam, m.optmon1},
                                     {m.lblmon2N, m.imgmon2, m.lblmon2dam, m.optmon2},
                                     {m.lblmon3N, m.imgmon3, m.lblmon3dam, m.optmon3},
                                     {m.lblmon4N, m.imgmon4, m.lblmon4dam, m.optmon4}}};
    // A combatant: its name aims at it, its picture stands for it, its damage number reads while it shows.
    auto combatant = [this](rt::Label& name, rt::Image& picture, rt::Label& damage, rt::OptionButton& aim, int order,
                            std::string who) {
        readOuts_[&name] = [&name, &aim, order, who] {
            return ReadOut{.as = ReadAs::Button, .name = caption(name), .description = who, .pressable = true,
                           .selectable = true, .selected = aim.props().value, .order = order};
        };
        readOuts_[&picture] = [&name, order] { return ReadOut{.as = ReadAs::Picture, .name = caption(name), .order = order + 1}; };
        readOuts_[&damage] = [&name, &damage, order]() -> std::optional<ReadOut> {
            if (caption(damage).empty() || !shows(damage)) return std::nullopt;
            return ReadOut{.as = ReadAs::Text, .name = caption(damage), .description = "damage to " + caption(name),
                           .order = order + 2};
        };
    };
    for (size_t i = 0; i < slots.size(); ++i) {
        combatant(slots[i].name, slots[i].picture, slots[i].damage, slots[i].aim, 10 + 5 * static_cast<int>(i),
                  "monster " + std::to_string(i + 1));
    }
    combatant(m.lblUserName, m.imguser, m.lbluserdam, m.optzuser, 40, "the party's leader");
    combatant(m.lblallyname, m.imgally, m.lblallydam, m.optzally, 50, "the party's ally");
    readOuts_[&m.lbluserlife] = [&m] {
        return text(lifeAndMagic(m.lbluserlife, m.lblUMaxLife, m.mbluserMP, m.mbluserMaxmp), 43);
    };
    readOuts_[&m.lblallylife] = [&m] {
        return text(lifeAndMagic(m.lblallylife, m.lblAMaxlife, m.mblallymp, m.mblallympMax), 53);
    };
    // The gauges: how far each member's turn has come, from the gauge's cell (the bar only draws it).
    auto gauge = [this](rt::Shape& bar, rt::Label& name, rt::Label& cell, double full, int order) {
        readOuts_[&bar] = [&name, &cell, full, order] {
            return ReadOut{.as = ReadAs::ProgressBar, .name = caption(name) + " gauge",
                           .value = std::clamp(rt::ReadNum(caption(cell)), 0.0, full), .maximum = full,
                           .order = order};
        };
    };
    gauge(m.shpUA, m.lblUserName, m.lblUserAttack, 60, 44);
    gauge(m.shpAA, m.lblallyname, m.lblAllyAttack, 75, 54);
}

std::string GameScreenReader::paneName(const rt::Form& form) {
    // The command window is about the member whose turn it is.
    if (&form == &game_.frmAttack && caption(game_.frmAttack.lblNAme) != "Name:") return caption(game_.frmAttack.lblNAme);
    return {};
}

std::string GameScreenReader::targetName() const {
    const FrmMain& m = game_.frmMain;
    const std::array<const rt::Label*, 4> monsters{&m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N};
    const std::array<const rt::OptionButton*, 4> aims{&m.optmon1, &m.optmon2, &m.optmon3, &m.optmon4};
    for (size_t i = 0; i < aims.size(); ++i) {
        if (!aims[i]->props().value) continue;
        // Two monsters of one kind: which of them.
        bool twin = std::any_of(monsters.begin(), monsters.end(), [&](const rt::Label* other) {
            return other != monsters[i] && shows(*other) && caption(*other) == caption(*monsters[i]);
        });
        return caption(*monsters[i]) + (twin ? ", monster " + std::to_string(i + 1) : "");
    }
    if (m.optzuser.props().value) return caption(m.lblUserName);
    if (m.optzally.props().value) return caption(m.lblallyname);
    return "none";
}

GameScreenReader::Seen GameScreenReader::look() const {
    const FrmMain& m = game_.frmMain;
    Seen now;
    now.status = caption(m.lblstatus);
    const std::array<const rt::Label*, 4> names{&m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N};
    for (size_t i = 0; i < names.size(); ++i) {
        now.standing[i] = shows(*names[i]);
        now.monsters[i] = caption(*names[i]);
    }
    const std::array<std::pair<const rt::Label*, const rt::Label*>, 6> numbers{{{&m.lblmon1dam, &m.lblmon1N},
                                                                                 {&m.lblmon2dam, &m.lblmon2N},
                                                                                 {&m.lblmon3dam, &m.lblmon3N},
                                                                                 {&m.lblmon4dam, &m.lblmon4N},
                                                                                 {&m.lbluserdam, &m.lblUserName},
                                                                                 {&m.lblallydam, &m.lblallyname}}};
    for (size_t i = 0; i < numbers.size(); ++i) {
        now.damage[i] = shows(*numbers[i].first) ? caption(*numbers[i].first) : std::string();
        now.hit[i] = caption(*numbers[i].second);
    }
    now.target = targetName();
    now.turnShown = game_.frmAttack.shown();
    now.turnName = caption(game_.frmAttack.lblNAme);
    now.victoryShown = game_.frmBattleWin.shown();
    return now;
}

std::vector<std::string> GameScreenReader::news() {
    Seen now = look();
    Seen before = std::exchange(seen_, now);
    // The first look, when a reader has just started, is what there is: nothing happened yet.
    if (!std::exchange(looked_, true) || !game_.frmMain.loaded()) return {};
    std::vector<std::string> said;
    if (now.status != before.status && !now.status.empty()) said.push_back(now.status);
    // A damage number that comes up: who took how much (the monsters' hits on the party say nothing else).
    for (size_t i = 0; i < now.damage.size(); ++i) {
        if (!now.damage[i].empty() && now.damage[i] != before.damage[i]) said.push_back(now.hit[i] + " takes " + now.damage[i]);
    }
    bool risen = false;  // a fallen slot stands again: the next encounter, even of the same monsters
    for (size_t i = 0; i < now.standing.size(); ++i) risen = risen || (now.standing[i] && !before.standing[i]);
    if (now.monsters != before.monsters || risen) {
        std::vector<std::string> standing;
        for (size_t i = 0; i < now.monsters.size(); ++i) {
            if (now.standing[i]) standing.push_back(now.monsters[i]);
        }
        std::string list;
        for (size_t i = 0; i < standing.size(); ++i) {
            list += (i == 0 ? "" : i + 1 == standing.size() ? " and " : ", ") + standing[i];
        }
        said.push_back("Monsters: " + list);
    } else {
        for (size_t i = 0; i < now.standing.size(); ++i) {
            if (before.standing[i] && !now.standing[i]) said.push_back(now.monsters[i] + " falls");
        }
    }
    if (now.target != before.target) said.push_back("Target: " + now.target);
    if (now.victoryShown && !before.victoryShown) {
        const FrmBattleWin& won = game_.frmBattleWin;
        said.push_back(joined({won.design().caption, caption(won.lblexp), caption(won.lblgold), caption(won.lblitem)}));
    }
    if (now.turnShown && (!before.turnShown || now.turnName != before.turnName)) said.push_back(now.turnName + "'s turn");
    return said;
}

std::string GameScreenReader::partyState() {
    const FrmMain& m = game_.frmMain;
    return joined({caption(m.lblUserName) + ": " + lifeAndMagic(m.lbluserlife, m.lblUMaxLife, m.mbluserMP, m.mbluserMaxmp),
                   caption(m.lblallyname) + ": " + lifeAndMagic(m.lblallylife, m.lblAMaxlife, m.mblallymp, m.mblallympMax),
                   "Target: " + targetName()});
}

}  // namespace valdoria
