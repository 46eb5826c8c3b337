/*
 * Checks a running game against the battle rules, one event at a time. RuleBook::read copies the
 * windows into a BoardState, and RuleBook::check works out from the copy before an event and the
 * event's recorded draws what the copy after it must hold. The battle window's load, a player's
 * line and a step of the clock each have their own comparison, followed by rules for any moment
 * and by waits that must end. The first mismatch comes back as a Violation with a message and an
 * `expect` line. Waits and the ally's bar are tracked across events, so events must come in order.
 */
#include "rules.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>

#include "battle/item_catalogue.h"
#include "rolls.h"
#include "runtime/convert.h"

namespace valdoria::soak {

namespace {

// Party arrays: the user first, then the ally.
constexpr std::array<long long, 2> kFull{60, 75};
// Bar width added per gauge count on top of kBarEmpty: the user's full bar is 15 + 24 * 60 = 1455
// wide, and the ally's, when it grew from gauge 0, 15 + 19 * 75 = 1440.
constexpr std::array<long long, 2> kBarStep{24, 19};
constexpr long long kBarEmpty = 15;
constexpr std::array<long long, 2> kMaxLife{300, 150};
constexpr std::array<long long, 2> kMaxMp{50, 30};
constexpr std::array<long long, 2> kSpellCost{7, 5};
// The lowest damage a spell rolls; the monster's spread for the element widens it. Against a
// spread of 50 the user's spell does 41 to 90, the ally's 11 to 60.
constexpr std::array<long long, 2> kSpellBase{41, 11};
// Each amount is at least the member's maximum MP, so one Mindsalt fills the MP from any value of
// 0 or more.
constexpr std::array<long long, 2> kMindsalt{50, 100};
constexpr long long kMendrel = 100;
constexpr long long kRevivedLife = 25;
// The same maxima as kMaxLife and kMaxMp, in the order of BoardState::maxCells and as text,
// because the captions are compared as they stand. A change to one of those amounts must be made
// here as well.
constexpr std::array<const char*, 4> kMaxCellTexts{"300", "150", "50", "30"};
// The count of each slot's gauge at which its attack runs. At one count per 60 ms, slot 1 goes
// from 0 to 65 in 3900 ms.
constexpr std::array<long long, 4> kMonsterFull{65, 60, 75, 60};
// Starting gauges after New Game only; other encounters start all four slots at 0. Slot 2 at -7
// needs 67 counts to reach its 60.
constexpr std::array<long long, 4> kNewGameMonsterGauges{2, -7, -2, 0};
// The top of the largest damage row, Roll(5, 15). A hit sets the monster's gauge to minus its
// damage, so this also bounds how far below 0 a gauge may lie.
constexpr long long kHardestMonsterHit = 19;
constexpr int64_t kWatcherPeriodMs = 60;  // the gauges, the battle watcher and the outcome watcher alike

const std::array<std::string, 2> kWho{"the user", "the ally"};
const std::array<std::string, 2> kLifeCell{"lbluserlife", "lblallylife"};
const std::array<std::string, 2> kMpCell{"mbluserMP", "mblallymp"};
const std::array<std::string, 2> kGaugeCell{"lblUserAttack", "lblAllyAttack"};
const std::array<std::string, 2> kBar{"shpUA", "shpAA"};
const std::array<std::string, 2> kPartyTimer{"timUserAttacks", "timallyattacks"};
const std::array<std::string, 2> kPartyDamage{"lbluserdam", "lblallydam"};
const std::array<std::string, 4> kMonLifeCell{"lblmonhp", "lblmon2hp", "lblmon3hp", "lblmon4hp"};
const std::array<std::string, 4> kMonGaugeCell{"lblmonAttack1", "lblmonAttack2", "lblmonAttack3", "lblmonAttack4"};
const std::array<std::string, 4> kMonDamage{"lblmon1dam", "lblmon2dam", "lblmon3dam", "lblmon4dam"};
const std::array<std::string, 4> kMonTimer{"timMon1", "timMon2", "timMon3", "timMon4"};
const std::array<std::string, 4> kMonImage{"imgmon1", "imgmon2", "imgmon3", "imgmon4"};
const std::array<std::string, 4> kMonNameLine{"lblmonName", "lblmon2name", "lblmon3name", "lblmon4name"};

struct Range {
    long long lo, hi;
    bool has(long long v) const { return v >= lo && v <= hi; }
    std::string text() const { return std::to_string(lo) + " to " + std::to_string(hi); }
};
// One row per member: the user's Fight does 55 to 64, the ally's 35 to 39.
constexpr std::array<DamageRow, 2> kFight{{{10, 55}, {5, 35}}};

// Draws that do not take the shape the rules give: too many or too few reseeds or values. The `expect` counts the
// generator's use since the event's line began.
Violation drawsBroken(const SoakEvent& e, const std::string& what, long long reseeds, long long values) {
    // Counts the event's draws by kind while listing them for the message. A wrong number of
    // reseeds is reported ahead of the values; either way the expected counter is its reading
    // before the event plus what the rules take.
    long long haveReseeds = 0, haveValues = 0;
    std::string list;
    for (const rt::Draw& d : e.draws) {
        (d.reseed ? haveReseeds : haveValues) += 1;
        list += (list.empty() ? "" : " ") + (d.reseed ? std::string("reseed") : std::to_string(d.value));
    }
    std::string message = what + " drew (" + list + "), where the rules take " + num(reseeds) + " reseeds and " +
                          num(values) + " values";
    if (haveReseeds != reseeds) return Violation{message, "expect rnd.Reseeds " + num(e.reseedsBefore + reseeds)};
    return Violation{message, "expect rnd.Count " + num(e.valuesBefore + values)};
}

// A pick in the command window, as the line names it.
}  // namespace

// The board must be the one from before the line, since the index refers to the lists as they
// stood when the pick was made. "pick frmAttack.cmbUMagic 2" becomes a Cast by member 0 with the
// third of the user's spells. A line that is no pick in one of the five lists gives a default
// Action.
Action actionOf(const std::string& line, const BoardState& b) {
    static const std::string kPick = "pick frmAttack.";
    if (!line.starts_with(kPick)) return {};
    std::istringstream in(line.substr(kPick.size()));
    std::string list;
    int index = -1;
    in >> list >> index;
    // An index outside the list, or the -1 left by a line without a number, gives an empty entry.
    // That matches no spell and no item, so such a pick is expected to change nothing.
    auto entry = [&](const std::vector<std::string>& items) {
        return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : "";
    };
    if (list == "cmbUAttacks") return {Action::Fight, 0, "Fight", index};
    if (list == "cmbAattacks") return {Action::Fight, 1, "Fight", index};
    if (list == "cmbUMagic") return {Action::Cast, 0, entry(b.userSpells), index};
    if (list == "cmbAmagic") return {Action::Cast, 1, entry(b.allySpells), index};
    if (list == "cmbitems") return {Action::Item, 0, entry(b.bag), index};
    return {};
}

namespace {

// The spread of a spell's element on the monster in a slot; 0 when the entry is no spell of the member's.
int spreadOf(const Action& a, const BoardState& b, int slot) {
    // A name's place in its row is its element, which the switch below relies on. The user's
    // spells and the ally's have different names, so the ally's Bolt picked for the user gives 0.
    static const std::array<std::array<std::string, 3>, 2> kSpells{{{"Bolt2", "Fire2", "Ice2"}, {"Bolt", "Fire", "Ice"}}};
    const auto& names = kSpells[static_cast<size_t>(a.member)];
    auto it = std::find(names.begin(), names.end(), a.entry);
    if (it == names.end()) return 0;
    const Kind* kind = kindOf(b.monName[static_cast<size_t>(slot)]);
    if (!kind) return 0;
    switch (it - names.begin()) {
        case 0: return kind->bolt;
        case 1: return kind->fire;
        default: return kind->ice;
    }
}

// Tells a real spell apart from an entry whose spread is merely 0; checkLine asks it before it
// expects any MP to be spent. The table repeats the one in spreadOf, and the two must stay alike.
bool isSpell(const Action& a) {
    static const std::array<std::array<std::string, 3>, 2> kSpells{{{"Bolt2", "Fire2", "Ice2"}, {"Bolt", "Fire", "Ice"}}};
    const auto& names = kSpells[static_cast<size_t>(a.member)];
    return std::find(names.begin(), names.end(), a.entry) != names.end();
}

}  // namespace

// Whether an item does anything when used, given the target's index (0 the user, 1 the ally). The
// ally's life is compared as text, and only "0" counts as fallen: at "-3" the ally still takes a
// Mendrel, and a Wakeplume does nothing. A Wakeplume looks at the ally alone and ignores the
// target.
bool itemActs(const std::string& item, int target, const std::string& allyLifeText) {
    if (item == "Mendrel") return target == 0 || (target == 1 && allyLifeText != "0");
    if (item == "Mindsalt") return target == 0 || target == 1;
    if (item == "Wakeplume") return allyLifeText == "0";
    return false;
}

namespace {

// The starting four, written out as the rules give them (the amounts above are too), so that a wrong table in the
// game cannot pass as the rule; which items exist at all comes from the game's catalogue.
const std::vector<std::string> kStartingItems{"Mendrel", "Mendrel", "Mendrel", "Mindsalt"};

std::string listText(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
    return "(" + s + ")";
}

}  // namespace

// Takes the snapshot that the comparisons work on. The windows' contents are read only while they
// are loaded, so the fields of an unloaded one keep their BoardState defaults and mean nothing
// until the matching loaded flag is checked.
BoardState RuleBook::read() {
    BoardState s;
    Game& g = game_;
    s.now = g.rt.now();
    s.questions = g.rt.messageBoxCount();
    s.mainLoaded = g.frmMain.loaded();
    s.attackLoaded = g.frmAttack.loaded();
    s.winLoaded = g.frmBattleWin.loaded();
    // checkStep takes a change in winLoads as a victory, and the bag is compared only while
    // attackLoads stays the same.
    s.attackLoads = g.frmAttack.loadSequence();
    s.winLoads = g.frmBattleWin.loadSequence();
    if (!s.mainLoaded) return s;

    FrmMain& m = g.frmMain;
    auto n = [](rt::Label& l) { return static_cast<long long>(rt::ReadNum(l.caption())); };
    s.life = {n(m.lbluserlife), n(m.lblallylife)};
    s.allyLifeText = m.lblallylife.caption();
    s.mp = {n(m.mbluserMP), n(m.mblallymp)};
    s.gauge = {n(m.lblUserAttack), n(m.lblAllyAttack)};
    s.bar = {static_cast<long long>(m.shpUA.width()), static_cast<long long>(m.shpAA.width())};
    s.maxCells = {m.lblUMaxLife.caption(), m.lblAMaxlife.caption(), m.mbluserMaxmp.caption(), m.mblallympMax.caption()};
    s.partyDamage = {m.lbluserdam.caption(), m.lblallydam.caption()};
    s.partyCounter = {m.lblUsercheck.caption(), m.lblAllycheck.caption()};
    s.userExp = n(m.lblUexp);
    s.allyExp = n(m.lblAexp);
    s.gold = n(m.lblgroupgold);
    s.encounterExp = n(m.lblexp);
    s.encounterGold = n(m.lblgold);
    s.standing = n(m.lblalldead);
    s.yourDead = n(m.lblyourdead);
    s.allyDead = n(m.lbldead);
    s.status = m.lblstatus.caption();
    s.placements = n(m.lbldmagecount);
    s.placerOn = m.timdamageset.enabled();
    s.partyTimerOn = {m.timUserAttacks.enabled(), m.timallyattacks.enabled()};
    s.watcherOn = m.timCheck.enabled();

    const std::array<rt::Label*, 4> life{&m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp};
    const std::array<rt::Label*, 4> gauge{&m.lblmonAttack1, &m.lblmonAttack2, &m.lblmonAttack3, &m.lblmonAttack4};
    const std::array<rt::Label*, 4> name{&m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N};
    const std::array<rt::Label*, 4> damage{&m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam, &m.lblmon4dam};
    const std::array<rt::Label*, 4> counter{&m.lblmon1check, &m.lblmon2check, &m.lblmon3check, &m.lblmon4check};
    const std::array<rt::Label*, 4> attackCase{&m.lblmon1AC, &m.lblmon2AC, &m.lblmon3AC, &m.lblmon4AC};
    const std::array<rt::Label*, 4> nameLine{&m.lblmonName, &m.lblmon2name, &m.lblmon3name, &m.lblmon4name};
    const std::array<rt::Image*, 4> image{&m.imgmon1, &m.imgmon2, &m.imgmon3, &m.imgmon4};
    const std::array<rt::OptionButton*, 4> option{&m.optmon1, &m.optmon2, &m.optmon3, &m.optmon4};
    const std::array<rt::Timer*, 4> timer{&m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4};
    // The arrays above share one order, so index i is the same monster slot in all of them.
    for (size_t i = 0; i < 4; ++i) {
        s.monLife[i] = n(*life[i]);
        s.monGauge[i] = n(*gauge[i]);
        s.monName[i] = name[i]->caption();
        s.monDamage[i] = damage[i]->caption();
        s.monCounter[i] = counter[i]->caption();
        s.monCase[i] = attackCase[i]->caption();
        s.monNameLine[i] = nameLine[i]->caption();
        s.monPicture[i] = image[i]->picture().name;
        s.monSize[i] = {static_cast<long long>(image[i]->width()), static_cast<long long>(image[i]->height())};
        s.monImage[i] = image[i]->visible();
        s.monLabel[i] = name[i]->visible();
        s.monOption[i] = option[i]->visible();
        s.monTimer[i] = timer[i]->enabled();
    }
    // The order here defines BoardState::target: 0 the user, 1 the ally, 2 to 5 monster slots 1 to
    // 4, and 6 for no target. Other code subtracts 2 to get from a target to a slot.
    const std::array<rt::OptionButton*, 7> targets{&m.optzuser, &m.optzally, &m.optmon1, &m.optmon2,
                                                   &m.optmon3,  &m.optmon4, &m.optnone};
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i]->value()) {
            ++s.targetsSelected;
            s.target = static_cast<int>(i);
        }
    }
    // With none or several options selected there is no single target, so -1 makes checkLine
    // expect nothing from a Fight or a spell; checkAlways reports the selection itself.
    if (s.targetsSelected != 1) s.target = -1;

    readLooks(s);
    if (s.attackLoaded) {
        FrmAttack& a = g.frmAttack;
        s.bag = a.cmbitems.props().items;
        s.bagIndex = a.cmbitems.props().listIndex;
        s.userSpells = a.cmbUMagic.props().items;
        s.allySpells = a.cmbAmagic.props().items;
        s.attackShown = a.shown();
        s.userListsShown = a.cmbUAttacks.box().visible;
        s.allyListsShown = a.cmbAattacks.box().visible;
    }
    if (s.winLoaded) {
        FrmBattleWin& w = g.frmBattleWin;
        s.winExp = w.lblexp.caption();
        s.winGold = w.lblgold.caption();
        s.winItem = w.lblitem.caption();
    }
    return s;
}

// `state` comes in holding the snapshot left by the previous event and goes out holding the new
// one, even when a violation is returned, so the caller must pass the same object each time. A
// game that has ended is not read and leaves `state` as it was.
std::optional<Violation> RuleBook::check(BoardState& state, const SoakEvent& e) {
    if (game_.rt.ended()) return std::nullopt;
    const BoardState b = std::exchange(state, read());
    const BoardState& a = state;
    done_ = {};
    if (!a.mainLoaded) return std::nullopt;
    if (!b.mainLoaded) {
        done_.load = true;
        // The battle window's load: the first battle's start values.
        allyBarBase_ = 0;
        for (int p = 0; p < 2; ++p) {
            if (a.life[p] != kMaxLife[p]) return broken(kWho[p] + " starts with " + num(a.life[p]) + " life", kLifeCell[p], num(kMaxLife[p]));
            if (a.mp[p] != kMaxMp[p]) return broken(kWho[p] + " starts with " + num(a.mp[p]) + " MP", kMpCell[p], num(kMaxMp[p]));
            if (a.gauge[p] != 0) return broken(kWho[p] + "'s gauge starts at " + num(a.gauge[p]), kGaugeCell[p], "0");
        }
        if (a.bag != kStartingItems) {
            // Finds the first entry that differs, so that the `expect` line can name it; when one
            // list is merely longer than the other, the count is what gets reported.
            size_t i = 0;
            while (i < a.bag.size() && i < kStartingItems.size() && a.bag[i] == kStartingItems[i]) ++i;
            return Violation{"the bag starts as " + listText(a.bag),
                             i < a.bag.size() && i < kStartingItems.size()
                                 ? "expect frmAttack.cmbitems.List(" + num(static_cast<long long>(i)) + ") " + kStartingItems[i]
                                 : "expect frmAttack.cmbitems.ListCount 4"};
        }
        // The command window's load runs both Fights and both first spells, each rolling its damage; then the
        // first encounter.
        DrawReader in(e.draws);
        // Four damage values come before the encounter's seven, which makes the 11 values and one
        // reseed given to drawsBroken. The damages are only stepped over, not compared with the
        // board.
        for (int i = 0; i < 4; ++i) {
            if (!in.value()) return drawsBroken(e, "the battle window's load", 1, 11);
        }
        auto rolled = rollEncounter(in);
        if (!rolled || !in.done()) return drawsBroken(e, "the battle window's load", 1, 11);
        // The first battle does not count as a New Game, so its monsters' gauges must start at 0.
        // The returns below skip the reset of encounterRolled_; the flag that checkEncounter set
        // therefore lasts into the next event, where checkTurnsCome starts its waits afresh.
        if (auto v = checkEncounter(a, false, &*rolled)) return v;
        if (auto v = checkAlways(b, a, e)) return v;
        return checkLooks(b, a, e);
    }
    // An empty line means the clock moved; otherwise a player's line is checked. The calls after
    // it run only while nothing has been found, and checkTurnsCome must come before the reset of
    // encounterRolled_.
    std::optional<Violation> v = e.line.empty() ? checkStep(b, a, e) : checkLine(b, a, e);
    if (!v) v = checkAlways(b, a, e);
    if (!v) v = checkTurnsCome(b, a);
    if (!v) v = checkLooks(b, a, e);
    encounterRolled_ = false;
    return v;
}

// Every standing party member's turn comes within its gauge's time from where its gauge last stood, plus the time
// the partner's command window has waited for the player (the partner's full gauge holds this one); every
// standing monster strikes within its gauge's time while the user stands; the command window never waits on the
// fallen ally while the user's gauge stands still.
std::optional<Violation> RuleBook::checkTurnsCome(const BoardState& b, const BoardState& a) {
    const int64_t step = a.now - b.now;
    // The marks count along with the lives: allyDead is 3 while the ally is up and 2 after a fall,
    // and yourDead is above 0 while the user is up.
    const std::array<bool, 2> stands{a.life[0] > 0 && a.yourDead > 0, a.life[1] > 0 && a.allyDead == 3};
    // A battle clock stopped as a whole (a pause) holds every turn and strike alike.
    const bool stopped = !b.partyTimerOn[0] && !b.partyTimerOn[1] && !b.watcherOn &&
                         std::none_of(b.monTimer.begin(), b.monTimer.end(), [](bool on) { return on; });
    const bool battle = a.mainLoaded && !encounterRolled_;
    for (size_t p = 0; p < 2; ++p) {
        const size_t other = 1 - p;
        // A wait starts again when the gauge is full (the turn has come) or drops (it was spent),
        // when the member is down, when a question was asked or when no battle can be judged. The
        // budget then follows from the present gauge: for the user at 0 it is 61 * 60 + 120 = 3780
        // ms, for the ally at 0 it is 76 * 60 + 120 = 4680 ms. Three of those periods are slack
        // beyond the gauge's own counts.
        if (!battle || !stands[p] || a.gauge[p] == kFull[p] || a.gauge[p] < b.gauge[p] || a.questions != b.questions) {
            turnSince_[p] = a.now;
            turnHeld_[p] = 0;
            turnBudget_[p] = (kFull[p] - a.gauge[p] + 1) * kWatcherPeriodMs + 2 * kWatcherPeriodMs;
            continue;
        }
        // While the partner's gauge stands full, or everything is stopped, the event's time goes
        // to turnHeld_ and is taken off the wait. A held step that ends with the partner's gauge
        // below full allows one more period.
        if (b.gauge[other] == kFull[other] || stopped) {
            turnHeld_[p] += step;
            if (a.gauge[other] != kFull[other]) turnBudget_[p] += kWatcherPeriodMs;  // its countdown starts again
        }
        int64_t waited = a.now - turnSince_[p] - turnHeld_[p];
        if (waited > turnBudget_[p]) {
            return broken(kWho[p] + " stands but has had no turn for " + num(waited) + " ms of its own gauge's time (" +
                              num(turnBudget_[p]) + " allowed; gauge " + num(a.gauge[p]) + ", timer " +
                              rt::boolText(a.partyTimerOn[p]) + ")",
                          kGaugeCell[p], num(std::min(kFull[p], a.gauge[p] + waited / kWatcherPeriodMs)));
        }
    }
    if (a.attackShown && a.allyListsShown && a.allyDead == 2 && !a.partyTimerOn[0] && stands[0]) {
        return broken("the command window waits on the fallen ally while the user's gauge stands still", "timUserAttacks",
                      "true", "Enabled");
    }
    for (size_t s = 0; s < 4; ++s) {
        // A gauge that moved by anything but one count was set, by a hit or by a new encounter,
        // and begins a new wait. After a hit for 19 by slot 1 the budget is (65 + 19 + 1) * 60 +
        // 120 = 5220 ms.
        const bool set = a.monGauge[s] != b.monGauge[s] && a.monGauge[s] != b.monGauge[s] + 1;
        if (!battle || set || !a.monImage[s] || !stands[0] || a.questions != b.questions || strikeSince_[s] == 0) {
            strikeSince_[s] = a.now;
            strikeBudget_[s] = (kMonsterFull[s] - a.monGauge[s] + 1) * kWatcherPeriodMs + 2 * kWatcherPeriodMs;
            continue;
        }
        // A pause lengthens the budget here, where the party's waits subtract it instead; the
        // effect is the same.
        if (stopped) strikeBudget_[s] += step;
        if (a.now - strikeSince_[s] > strikeBudget_[s]) {
            return broken("monster " + num(static_cast<long long>(s) + 1) + " stands but has not struck for " +
                              num(a.now - strikeSince_[s]) + " ms (" + num(strikeBudget_[s]) + " allowed)",
                          kMonGaugeCell[s], num(b.monGauge[s] + 1));
        }
    }
    return std::nullopt;
}

// A new encounter exactly as its rolls give it: the group's monsters with their names, cases, pictures and lives,
// the gauges, and what it pays.
std::optional<Violation> RuleBook::checkEncounter(const BoardState& a, bool newGame, const RolledEncounter* rolled) {
    // `rolled` is used without a test, so it must point to an encounter. The flag is raised before
    // any comparison and lets checkTurnsCome restart its waits for this event.
    encounterRolled_ = true;
    // Both tables follow the order of kKinds: Grisko, Halberk, Tuskodon.
    static const std::array<const char*, 3> kPicture{"imgmonster(5)", "imgmonster(0)", "imgmonster(1)"};
    static const std::array<std::array<long long, 2>, 3> kSize{{{720, 720}, {480, 720}, {945, 720}}};
    for (size_t s = 0; s < 4; ++s) {
        const Kind& kind = rolled->kind(s);
        // kind() returns a reference into kKinds, which makes the pointer difference the kind's
        // index; it would be meaningless for a copy.
        const auto k = static_cast<size_t>(&kind - kKinds.data());
        const std::string slot = "slot " + num(static_cast<long long>(s) + 1);
        const std::string n = num(static_cast<long long>(s) + 1);
        if (a.monName[s] != kind.name) {
            return broken(slot + " of a new encounter of group " + num(rolled->group) + " holds \"" + a.monName[s] + "\"",
                          "lblmon" + n + "N", kind.name);
        }
        if (a.monNameLine[s] != std::string("Name:  ") + kind.name) {
            return broken(slot + "'s name line reads \"" + a.monNameLine[s] + "\"", kMonNameLine[s],
                          std::string("Name:  ") + kind.name);
        }
        if (a.monCase[s] != kind.attackCase) {
            return broken(a.monName[s] + " in " + slot + " has attack case " + a.monCase[s], "lblmon" + n + "AC",
                          kind.attackCase);
        }
        if (a.monPicture[s] != kPicture[k] || a.monSize[s] != kSize[k]) {
            return broken(a.monName[s] + " in " + slot + " shows " + a.monPicture[s] + ", " + num(a.monSize[s][0]) + " x " +
                              num(a.monSize[s][1]),
                          kMonImage[s], kPicture[k], "Picture");
        }
        if (a.monLife[s] != rolled->life[s]) {
            return broken(a.monName[s] + " in " + slot + " has " + num(a.monLife[s]) + " life where it rolled " +
                              num(rolled->life[s]),
                          kMonLifeCell[s], num(rolled->life[s]));
        }
        long long gauge = newGame ? kNewGameMonsterGauges[s] : 0;
        if (a.monGauge[s] != gauge) {
            return broken(slot + "'s gauge is " + num(a.monGauge[s]) + " in a new encounter", kMonGaugeCell[s], num(gauge));
        }
        if (!a.monImage[s] || !a.monLabel[s] || !a.monOption[s] || !a.monTimer[s]) {
            return broken("monster " + n + " of a new encounter is not all there", kMonImage[s], "true", "Visible");
        }
    }
    if (a.standing != 4) return broken("a new encounter with " + num(a.standing) + " monsters standing", "lblalldead", "4");
    if (a.encounterExp != rolled->exp) {
        return broken("an encounter worth " + num(a.encounterExp) + " experience where it rolled " + num(rolled->exp),
                      "lblexp", num(rolled->exp));
    }
    if (a.encounterGold != rolled->gold) {
        return broken("an encounter worth " + num(a.encounterGold) + " gold where it rolled " + num(rolled->gold), "lblgold",
                      num(rolled->gold));
    }
    // One condition covers two cells. A placer that is switched off is reported ahead of a wrong
    // count, so the choices below must test the same flag.
    if (a.placements != 0 || !a.placerOn) {
        return broken("a new encounter leaves the damage numbers' placer at " + num(a.placements) +
                          (a.placerOn ? "" : ", switched off"),
                      a.placerOn ? "lbldmagecount" : "timdamageset", a.placerOn ? "0" : "true",
                      a.placerOn ? "Caption" : "Enabled");
    }
    return std::nullopt;
}

// Judges a player's line by building what it must leave behind and comparing. It starts from the
// values of `b`, applies New Game or the picked action, takes each roll from the draws in order,
// and expects what was not touched this way to be unchanged. A line the game ignored goes through
// the same comparisons with no action, and so must leave all of these values alone.
std::optional<Violation> RuleBook::checkLine(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    const bool newGame = e.line == "click frmMain.mnuNew" && !e.ignored;
    const bool winReset = b.winLoaded && !a.winLoaded;  // the victory window's click (or close) rolls the next battle
    const Action act = e.ignored ? Action{} : actionOf(e.line, b);

    std::array<long long, 2> life = b.life, mp = b.mp;
    // Members whose gauge this line empties. An item can spend the gauge of a member other than
    // the one who picked it, so this is kept per member.
    std::array<bool, 2> spent{false, false};
    std::optional<long long> hit;  // the damage rolled
    // Stays -1 when nobody is to lose life, even if a value was drawn.
    int hitTarget = -1;  // as BoardState::target
    bool acted = false;
    DrawReader in(e.draws);
    std::optional<double> r;
    if (newGame) {
        life = kMaxLife;
        mp = kMaxMp;
        spent = {true, true};
    }
    switch (act.kind) {
        case Action::Fight:
            // Without a single target (-1) or with the no-target option (6) the Fight does
            // nothing: no draw, no gauge spent. A Fight may be aimed at a party member, and then
            // the damage lands there.
            if (b.target >= 0 && b.target != 6) {
                spent[act.member] = acted = true;
                if (!(r = in.value())) return drawsBroken(e, "\"" + e.line + "\" rolled no damage", 0, 1);
                hit = roll(*r, kFight[act.member].n, kFight[act.member].k);
                hitTarget = b.target;
            }
            break;
        case Action::Cast:
            // The conditions must hold together for the cast to count; with 4 MP the ally's spell,
            // which costs 5, is expected to leave MP, gauge and draws alone.
            if (b.target >= 0 && b.target != 6 && isSpell(act) && b.mp[act.member] >= kSpellCost[act.member]) {
                spent[act.member] = acted = true;
                mp[act.member] -= kSpellCost[act.member];
                // Aimed at a party member the spell rolls all the same, with no spread.
                int spread = b.target >= 2 ? spreadOf(act, b, b.target - 2) : 0;
                if (!(r = in.value())) return drawsBroken(e, "\"" + e.line + "\" rolled no damage", 0, 1);
                // A draw of 0.5 by the user against a spread of 50 gives 25 + 41 = 66.
                hit = roll(*r, spread, kSpellBase[act.member]);
                // Only a monster loses life to a spell. Cast at a party member it costs the MP,
                // the gauge and a draw, but hitTarget stays -1 and both lives must hold.
                if (b.target >= 2) hitTarget = b.target;
            }
            break;
        case Action::Item:
            if (itemActs(act.entry, b.target, b.allyLifeText)) {
                acted = true;
                // A Mendrel or Mindsalt empties the gauge of the member it is used on. A Wakeplume
                // empties the user's and gives the ally a fixed 25 life.
                if (act.entry == "Wakeplume") {
                    life[1] = kRevivedLife;
                    spent[0] = true;
                } else {
                    // itemActs has accepted only targets 0 and 1 for these two items, so the
                    // target can index the party arrays.
                    auto p = static_cast<size_t>(b.target);
                    spent[p] = true;
                    // Healing stops at the maximum: an ally at 80 life ends at 150, not 180.
                    if (act.entry == "Mendrel") life[p] = std::min(life[p] + kMendrel, kMaxLife[p]);
                    else mp[p] = std::min(mp[p] + kMindsalt[p], kMaxMp[p]);
                }
            }
            break;
        case Action::None: break;
    }
    std::optional<RolledEncounter> rolled;
    if (newGame || winReset) {
        long long before = static_cast<long long>(in.at());
        if (!(rolled = rollEncounter(in))) return drawsBroken(e, "\"" + e.line + "\" rolled a new encounter", 1, before + 7);
    }
    // Leftover draws are as wrong as too few: a line that rolls nothing must not have touched the
    // generator.
    if (!in.done()) {
        return drawsBroken(e, "\"" + e.line + "\"", (newGame || winReset) ? 1 : 0,
                           (hit ? 1 : 0) + (rolled ? 7 : 0));
    }

    // Lives and magic: exact, or the hit's range with the damage shown.
    for (size_t p = 0; p < 2; ++p) {
        // A struck member's loss is taken from the snapshots and held against the roll, because
        // life[p] does not contain the hit. Only a Fight can get here, as a spell never sets a
        // party member as hitTarget.
        if (hitTarget == static_cast<int>(p)) {
            long long d = b.life[p] - a.life[p];
            if (d != *hit) {
                return broken(e.line + " took " + num(d) + " life from " + kWho[p] + " where it rolled " + num(*hit),
                              kLifeCell[p], num(b.life[p] - *hit));
            }
            // The shown number must equal the loss and its counter must have started again at 0. A
            // wrong number is named ahead of a wrong counter.
            if (a.partyDamage[p] != num(d) || a.partyCounter[p] != "0") {
                return broken(kWho[p] + " lost " + num(d) + " life but shows \"" + a.partyDamage[p] + "\" (counter " +
                                  a.partyCounter[p] + ")",
                              a.partyDamage[p] != num(d) ? kPartyDamage[p] : (p == 0 ? "lblUsercheck" : "lblAllycheck"),
                              a.partyDamage[p] != num(d) ? num(d) : "0");
            }
        } else if (a.life[p] != life[p]) {
            return broken(kWho[p] + "'s life went from " + num(b.life[p]) + " to " + num(a.life[p]) + " on \"" + e.line +
                              "\", where the rules give " + num(life[p]),
                          kLifeCell[p], num(life[p]));
        }
        if (a.mp[p] != mp[p]) {
            return broken(kWho[p] + "'s MP went from " + num(b.mp[p]) + " to " + num(a.mp[p]) + " on \"" + e.line +
                              "\", where the rules give " + num(mp[p]),
                          kMpCell[p], num(mp[p]));
        }
        // A gauge that was not spent must not move on a line, since counting belongs to the
        // clock's steps.
        long long gauge = spent[p] ? 0 : b.gauge[p];
        if (a.gauge[p] != gauge) {
            return broken(kWho[p] + "'s gauge went from " + num(b.gauge[p]) + " to " + num(a.gauge[p]) + " on \"" +
                              e.line + "\"",
                          kGaugeCell[p], num(gauge));
        }
        if (spent[p] && a.bar[p] != kBarEmpty) {
            return broken(kWho[p] + "'s gauge was spent but its bar is " + num(a.bar[p]) + " wide", kBar[p], "15", "Width");
        }
    }
    // Recorded once the party's values have passed, before the monsters and the bag are compared,
    // so it is filled in even if a violation follows further down.
    done_.act = act;
    done_.acted = acted;
    done_.newGame = newGame;
    if (acted && a.attackShown) {
        return Violation{"\"" + e.line + "\" acted but the command window stayed up", "expect frmAttack.Visible false"};
    }
    // Reviving has more parts than the 25 life compared above: the mark goes back to 3, and the
    // ally's timer must run, or the gauge would not count towards a turn.
    if (act.entry == "Wakeplume" && acted && a.allyDead != 3) {
        return broken("a Wakeplume revived the ally but lbldead is " + num(a.allyDead), "lbldead", "3");
    }
    if (act.entry == "Wakeplume" && acted && !a.partyTimerOn[1]) {
        return broken("a Wakeplume revived the ally but left its gauge's timer off", "timallyattacks", "true", "Enabled");
    }

    // The monsters: struck by the one hit, or a new encounter.
    if (newGame || winReset) {
        if (auto v = checkEncounter(a, newGame, &*rolled)) return v;
        // The battle after a victory window must aim at monster 1, which is target 2; New Game is
        // not held to that.
        if (winReset && a.target != 2) return broken("the next battle does not aim at monster 1", "optmon1", "true", "Value");
    } else {
        for (size_t s = 0; s < 4; ++s) {
            // Targets 2 to 5 are slots 0 to 3. Life may end below 0 here: a Fight for 60 on a
            // monster with 30 leaves -30, and the watcher's next tick makes it fall.
            if (hitTarget == static_cast<int>(s) + 2) {
                long long d = b.monLife[s] - a.monLife[s];
                if (d != *hit) {
                    return broken(e.line + " took " + num(d) + " life from monster " + num(static_cast<long long>(s) + 1) +
                                      " (" + b.monName[s] + ") where it rolled " + num(*hit),
                                  kMonLifeCell[s], num(b.monLife[s] - *hit));
                }
                if (a.monDamage[s] != num(d) || a.monCounter[s] != "0") {
                    return broken("monster " + num(static_cast<long long>(s) + 1) + " lost " + num(d) + " life but shows \"" +
                                      a.monDamage[s] + "\" (counter " + a.monCounter[s] + ")",
                                  a.monDamage[s] != num(d) ? kMonDamage[s] : "lblmon" + num(static_cast<long long>(s) + 1) + "check",
                                  a.monDamage[s] != num(d) ? num(d) : "0");
                }
            } else if (a.monLife[s] != b.monLife[s]) {
                return broken("monster " + num(static_cast<long long>(s) + 1) + "'s life went from " + num(b.monLife[s]) +
                                  " to " + num(a.monLife[s]) + " on \"" + e.line + "\"",
                              kMonLifeCell[s], num(b.monLife[s]));
            }
            if (a.monGauge[s] != b.monGauge[s]) {
                return broken("slot " + num(static_cast<long long>(s) + 1) + "'s gauge moved on \"" + e.line + "\"",
                              kMonGaugeCell[s], num(b.monGauge[s]));
            }
        }
    }

    // Experience and gold change only at a victory, which no line brings.
    if (a.userExp != b.userExp || a.allyExp != b.allyExp || a.gold != b.gold) {
        return broken("experience or gold changed on \"" + e.line + "\"", "lblgroupgold", num(b.gold));
    }

    // The bag: one fewer per item used, the starting four added by New Game, nothing else.
    if (a.attackLoaded && b.attackLoaded && a.attackLoads == b.attackLoads) {
        std::vector<std::string> bag = b.bag;
        // The entry is removed by its position, so of two Mendrels the one picked goes. The index
        // is in range because itemActs rejects the empty entry that a bad index gives.
        if (act.kind == Action::Item && acted) bag.erase(bag.begin() + act.index);
        // New Game works on the old bag in three steps: the selected entry goes, the starting four
        // are added at the end, and the first entry is then used if it acts on the old target.
        // With (Mindsalt, Mendrel), the Mindsalt selected and the user as target, that is one
        // Mendrel, then five entries, then the first Mendrel gone, which leaves four.
        if (newGame) {
            if (b.bagIndex >= 0 && b.bagIndex < static_cast<int>(bag.size())) bag.erase(bag.begin() + b.bagIndex);
            bag.insert(bag.end(), kStartingItems.begin(), kStartingItems.end());
            // The "150" is the ally's life text once New Game has restored it, so a Wakeplume at
            // the front stays. The item's effect needs no allowance, as lives and MP are expected
            // at their maxima and both gauges as spent.
            if (itemActs(bag.front(), b.target, "150")) {
                done_.newGameItem = bag.front();
                bag.erase(bag.begin());
            }
        }
        if (a.bag != bag) {
            return Violation{"after \"" + e.line + "\" the bag is " + listText(a.bag) + " where the rules give " +
                                 listText(bag),
                             "expect frmAttack.cmbitems.ListCount " + num(static_cast<long long>(bag.size()))};
        }
    }
    return std::nullopt;
}

// A step of the clock: its draws read every way the rules allow (the order of timers due together is the
// runtime's), and the board checked against each reading until one fits.
std::optional<Violation> RuleBook::checkStep(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    // First settles who could have drawn and with which target ranges, then lets readStep list the
    // readings. One reading that fits is enough, so a violation from the board means that none of
    // the listed readings did.
    auto due = [&](std::string_view timer) { return std::find(e.due.begin(), e.due.end(), timer) != e.due.end(); };
    const bool defeat = a.questions > b.questions;
    StepDrawers drawers;
    for (size_t s = 0; s < 4; ++s) {
        // Only a timer that was on, is due and stood at its full gauge makes an attack run; one
        // below it just counts and draws nothing.
        if (!due(kMonTimer[s]) || b.monGauge[s] != kMonsterFull[s] || !b.monTimer[s]) continue;
        // The watcher's fall or the outcome watcher's defeat in the same step may stop the timer before it ticks.
        bool mayStop = (due("timCheck") && b.monLife[s] < 0) || defeat;
        (mayStop ? drawers.mayRun : drawers.mustRun).push_back(static_cast<int>(s));
        drawers.cases[s] = b.monCase[s];
    }
    // The target range is the difference of the two marks: 3 - 1 = 2 with both standing, 2 - 1 = 1
    // with the ally fallen, where only the user can be hit. The marks from before the step come
    // first, and expectedUse counts with that entry.
    drawers.ranges = {b.allyDead - b.yourDead};
    if (due("timCheck")) {
        // The watcher may mark a fall before or after a monster's run in the same step.
        for (long long dead : {b.allyDead, a.allyDead, 2LL}) {
            for (long long yours : {b.yourDead, b.yourDead - 1}) {
                // Other ranges are added only if a mark changed in this step, and each once. When
                // the ally falls from marks 3 and 1, the list grows from 2 to 2, 3, 1.
                if (std::find(drawers.ranges.begin(), drawers.ranges.end(), dead - yours) == drawers.ranges.end() &&
                    (dead != b.allyDead || yours != b.yourDead) && (a.allyDead != b.allyDead || a.yourDead != b.yourDead)) {
                    drawers.ranges.push_back(dead - yours);
                }
            }
        }
    }
    drawers.award = a.winLoads != b.winLoads;
    drawers.replay = defeat && e.answeredYes;
    auto readings = readStep(e.draws, drawers);
    // No reading means the draws themselves do not fit, so the rest of the step is not compared
    // and the report gives the counts of the first order.
    if (readings.empty()) {
        auto [reseeds, values] = expectedUse(e.draws, drawers);
        return drawsBroken(e, "a step of the clock (" + std::to_string(drawers.mustRun.size() + drawers.mayRun.size()) +
                                  " monsters due full" + (drawers.award ? ", a victory" : "") +
                                  (drawers.replay ? ", a replay" : "") + ")",
                           reseeds, values);
    }
    std::optional<Violation> first;
    for (const StepRolls& rolls : readings) {
        auto v = checkStepWith(b, a, e, rolls);
        if (!v) {
            // Filled in from the reading that fits, since another one may assign the hits
            // differently.
            done_.victory = drawers.award;
            done_.defeat = defeat;
            done_.replay = drawers.replay;
            for (const MonsterRun& run : rolls.runs) {
                if (run.hit) done_.hitByMonster[static_cast<size_t>(run.target - 1)] = true;
            }
            return v;
        }
        if (!first) first = v;
    }
    return first;
}

// Compares the board with a single reading. Rewards and the bag come first, as they apply to a
// replay as well; a replay then returns early because it resets the party and the monsters; only
// after that are ticks, hits and falls followed from the old values.
std::optional<Violation> RuleBook::checkStepWith(const BoardState& b, const BoardState& a, const SoakEvent& e,
                                                 const StepRolls& rolls) {
    auto due = [&](std::string_view timer) { return std::find(e.due.begin(), e.due.end(), timer) != e.due.end(); };
    const bool victory = a.winLoads != b.winLoads;
    const bool replay = a.questions > b.questions && e.answeredYes;

    // Experience and gold: the encounter's rewards, added once at its victory.
    long long exp = victory ? b.encounterExp : 0, gold = victory ? b.encounterGold : 0;
    // Each member gets the full experience, not a share. The amount comes from `b`, which still
    // holds the encounter that was won.
    if (a.userExp != b.userExp + exp || a.allyExp != b.allyExp + exp) {
        return broken("the party's experience went from " + num(b.userExp) + " to " + num(a.userExp) +
                          (victory ? " at a victory worth " + num(exp) : " without a victory"),
                      a.userExp != b.userExp + exp ? "lblUexp" : "lblAexp",
                      num((a.userExp != b.userExp + exp ? b.userExp : b.allyExp) + exp));
    }
    if (a.gold != b.gold + gold) {
        return broken("the party's gold went from " + num(b.gold) + " to " + num(a.gold) +
                          (victory ? " at a victory worth " + num(gold) : " without a victory"),
                      "lblgroupgold", num(b.gold + gold));
    }
    if (victory) {
        if (a.winExp != "Exp: " + num(exp) || a.winGold != "Gold: " + num(gold)) {
            return Violation{"the victory window shows \"" + a.winExp + "\" and \"" + a.winGold + "\" for " + num(exp) +
                                 " experience and " + num(gold) + " gold",
                             a.winExp != "Exp: " + num(exp) ? "expect frmBattleWin.lblexp.Caption Exp: " + num(exp)
                                                            : "expect frmBattleWin.lblgold.Caption Gold: " + num(gold)};
        }
    }
    // The bag: one more item, named by the victory window, per victory.
    if (a.attackLoaded && b.attackLoaded && a.attackLoads == b.attackLoads) {
        std::vector<std::string> bag = b.bag;
        if (victory) {
            static const std::array<std::string, 3> kReward{"Mendrel", "Mindsalt", "Wakeplume"};
            // The roll is clamped so that it can index the table even when out of range; the test
            // below then reports such a roll. An item is present here because a victory makes
            // readStep read one into each reading.
            const std::string& item = kReward[static_cast<size_t>(std::clamp(*rolls.item, 1, 3) - 1)];
            if (*rolls.item < 1 || *rolls.item > 3 || a.winItem != "Recived a " + item) {
                return Violation{"the victory window names \"" + a.winItem + "\" where the item roll gives " + item,
                                 "expect frmBattleWin.lblitem.Caption Recived a " + item};
            }
            bag.push_back(item);
        }
        if (a.bag != bag) {
            return Violation{"the bag went from " + listText(b.bag) + " to " + listText(a.bag) +
                                 (victory ? " at a victory" : " as the clock ran"),
                             "expect frmAttack.cmbitems.ListCount " + num(static_cast<long long>(bag.size()))};
        }
    }

    // Returning here leaves out the checks per tick: the party and the monsters were set anew in
    // this step, so counting on from `b` would fail.
    if (replay) {  // the defeat question answered Yes: the party as new, and a new encounter
        for (size_t p = 0; p < 2; ++p) {
            if (a.life[p] != kMaxLife[p]) return broken(kWho[p] + " plays again with " + num(a.life[p]) + " life", kLifeCell[p], num(kMaxLife[p]));
            if (a.mp[p] != kMaxMp[p]) return broken(kWho[p] + " plays again with " + num(a.mp[p]) + " MP", kMpCell[p], num(kMaxMp[p]));
            if (a.gauge[p] != 0 || a.bar[p] != kBarEmpty) return broken(kWho[p] + "'s gauge is not empty on a replay", kGaugeCell[p], "0");
        }
        if (a.yourDead != 1 || a.allyDead != 3) return broken("the party is not standing on a replay", "lblyourdead", "1");
        return checkEncounter(a, false, &*rolls.replay);
    }

    // The monsters' gauges: one count per tick; at the full value the run as rolled, a hit setting minus its damage.
    long long toUser = 0, toAlly = 0;
    std::array<std::vector<std::string>, 2> shown;
    for (size_t s = 0; s < 4; ++s) {
        const long long full = kMonsterFull[s], g = b.monGauge[s], now = a.monGauge[s];
        const std::string slot = "slot " + num(static_cast<long long>(s) + 1);
        // A reading has at most one run per slot, in whatever order the search placed it, and none
        // if the slot was not due at its full gauge or was stopped first.
        const MonsterRun* run = nullptr;
        for (const MonsterRun& r : rolls.runs) {
            if (r.slot == static_cast<int>(s)) run = &r;
        }
        // Below its full value a gauge gains one count per tick. The exception is a monster
        // already below 0 life whose timer was switched off before it ticked; its gauge then
        // stays.
        if (due(kMonTimer[s]) && g != full) {
            bool held = now == g && !a.monTimer[s] && b.monLife[s] < 0;  // its fall stopped the timer first
            if (now != g + 1 && !held) {
                return broken(slot + "'s gauge went from " + num(g) + " to " + num(now) + " in one tick",
                              kMonGaugeCell[s], num(g + 1));
            }
        } else if (run && run->hit) {
            // A harder hit means a longer wait for the next one: damage 8 sets the gauge to -8, so
            // slot 1 then needs 73 counts to its next attack.
            if (now != -run->damage) {
                auto rows = monsterRows(static_cast<int>(s), b.monCase[s]);
                return broken(slot + " (" + b.monName[s] + ", case " + b.monCase[s] + ") rolled attack " +
                                  num(run->kind) + " for " + num(run->damage) + " on " + kWho[run->target - 1] +
                                  " (row Roll(" + num((*rows)[run->kind - 1].n) + ", " + num((*rows)[run->kind - 1].k) +
                                  ")), but its gauge reads " + num(now),
                              kMonGaugeCell[s], num(-run->damage));
            }
            (run->target == 1 ? toUser : toAlly) += run->damage;
            shown[static_cast<size_t>(run->target - 1)].push_back(num(run->damage));
        } else if (now != g) {
            return broken(slot + "'s gauge went from " + num(g) + " to " + num(now) +
                              (run ? " on a run that rolled no hit (target " + num(run->target) + ")" : " without a tick"),
                          kMonGaugeCell[s], num(g));
        }
    }

    // The party's lives: exactly the hits landed on each, each hit's number shown.
    const bool watcher = due("timCheck");
    // The user's life is not held at 0 and may go below it, so the sum must match exactly.
    if (a.life[0] != b.life[0] - toUser) {
        return broken("the user went from " + num(b.life[0]) + " to " + num(a.life[0]) + " life on monster hits of " +
                          num(toUser),
                      kLifeCell[0], num(b.life[0] - toUser));
    }
    // The ally's life may read 0 instead once it is used up and the watcher was due in the step:
    // with 12 life and a hit for 15, both -3 and 0 pass, as the order of the timers is open.
    // Without the watcher only -3 does.
    long long allyLeft = b.life[1] - toAlly;
    if (a.life[1] != allyLeft && !(watcher && allyLeft <= 0 && a.life[1] == 0)) {
        return broken("the ally went from " + num(b.life[1]) + " to " + num(a.life[1]) + " life on monster hits of " +
                          num(toAlly),
                      kLifeCell[1], num(watcher && allyLeft <= 0 ? 0 : allyLeft));
    }
    for (size_t p = 0; p < 2; ++p) {
        if (shown[p].empty()) continue;
        // Two monsters can hit the same member in one step while the caption holds one number, so
        // any of the landed damages will do.
        if (std::find(shown[p].begin(), shown[p].end(), a.partyDamage[p]) == shown[p].end()) {
            return broken(kWho[p] + " was hit for " + shown[p].back() + " but shows \"" + a.partyDamage[p] + "\"",
                          kPartyDamage[p], shown[p].back());
        }
        // The hit starts its number's counter again; a watcher's tick later in the step counts it once.
        if (a.partyCounter[p] != "0" && a.partyCounter[p] != "1") {
            return broken(kWho[p] + " was hit for " + shown[p].back() + " but its number's counter reads " +
                              a.partyCounter[p],
                          p == 0 ? "lblUsercheck" : "lblAllycheck", watcher ? "1" : "0");
        }
    }
    for (size_t p = 0; p < 2; ++p) {
        if (a.mp[p] != b.mp[p]) {
            return broken(kWho[p] + "'s MP went from " + num(b.mp[p]) + " to " + num(a.mp[p]) + " as the clock ran",
                          kMpCell[p], num(b.mp[p]));
        }
    }

    // The party's gauges: one count per tick up to the full value, which holds until an action spends it.
    for (size_t p = 0; p < 2; ++p) {
        const long long full = kFull[p], g = b.gauge[p], now = a.gauge[p];
        const size_t other = 1 - p;
        // Here the rule is a fixed state instead of a count, so the checks below are skipped:
        // gauge 2 with an empty bar, which checkAlways takes as the bar's new base.
        if (p == 1 && watcher && a.allyDead == 2) {  // the watcher holds the fallen ally back
            if (now != 2 || a.bar[p] != kBarEmpty) {
                return broken("the fallen ally's gauge is " + num(now) + " with a bar " + num(a.bar[p]) + " wide",
                              kGaugeCell[p], "2");
            }
            continue;
        }
        if (due(kPartyTimer[p])) {
            // The other member's full tick in the same step may stop this gauge before it counts.
            bool stopped = now == g && b.gauge[other] == kFull[other];
            long long expected = g == full ? full : g + 1;
            if (now != expected && !stopped) {
                return broken(kWho[p] + "'s gauge went from " + num(g) + " to " + num(now) + " in one tick",
                              kGaugeCell[p], num(expected));
            }
            // A tick at the full gauge is what brings the command window up, so it must be visible
            // after one. The tick that only reaches the full value is not held to that, since `g`
            // is the gauge from before the step.
            if (g == full && !a.attackShown) {
                return Violation{kWho[p] + "'s gauge is full but the command window is not up",
                                 "expect frmAttack.Visible true"};
            }
        } else if (now != g) {
            return broken(kWho[p] + "'s gauge went from " + num(g) + " to " + num(now) + " without a tick",
                          kGaugeCell[p], num(g));
        }
    }

    // The battle watcher: a monster below 0 falls on its next tick, counted once.
    long long falls = 0;
    for (size_t s = 0; s < 4; ++s) {
        // The life from before the step decides, and only below 0 counts: a monster at exactly 0
        // is not expected to fall. The fall sets the life to 0, which keeps the next tick from
        // counting it again.
        bool falling = watcher && b.monLife[s] < 0;
        if (falling) {
            ++falls;
            if (a.monLife[s] != 0 || a.monImage[s] || a.monLabel[s] || a.monOption[s] || a.monTimer[s]) {
                return broken("monster " + num(static_cast<long long>(s) + 1) + " at " + num(b.monLife[s]) +
                                  " life did not fall on the watcher's tick",
                              kMonImage[s], "false", "Visible");
            }
        } else if (a.monLife[s] != b.monLife[s]) {
            return broken("monster " + num(static_cast<long long>(s) + 1) + "'s life went from " + num(b.monLife[s]) +
                              " to " + num(a.monLife[s]) + " as the clock ran",
                          kMonLifeCell[s], num(b.monLife[s]));
        }
    }
    if (a.standing != b.standing - falls) {
        return broken(num(falls) + " monsters fell but lblalldead went from " + num(b.standing) + " to " + num(a.standing),
                      "lblalldead", num(b.standing - falls));
    }
    return std::nullopt;
}

// Rules that hold after any event, whatever caused it. It also keeps the times since which a life
// has been negative or an outcome awaited, so it has to see events in order. check() skips it
// after an earlier violation, and those times then stay as they were.
std::optional<Violation> RuleBook::checkAlways(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    (void)b;
    for (size_t i = 0; i < 4; ++i) {
        if (a.maxCells[i] != kMaxCellTexts[i]) {
            static const std::array<std::string, 4> kNames{"lblUMaxLife", "lblAMaxlife", "mbluserMaxmp", "mblallympMax"};
            return broken(kNames[i] + " changed to " + a.maxCells[i], kNames[i], kMaxCellTexts[i]);
        }
    }
    if (a.targetsSelected != 1) {
        return broken(num(a.targetsSelected) + " target options are selected", "optnone",
                      a.targetsSelected == 0 ? "true" : "false", "Value");
    }
    // The party: life within its maximum, magic from 0 to its maximum, gauges within range, bars that follow them.
    FrmMain& m = game_.frmMain;
    for (size_t p = 0; p < 2; ++p) {
        if (a.gauge[p] < 0 || a.gauge[p] > kFull[p]) {
            return broken(kWho[p] + "'s gauge is " + num(a.gauge[p]), kGaugeCell[p], num(kFull[p]));
        }
    }
    // The user's bar follows the gauge directly: at gauge 10 it is 15 + 24 * 10 = 255 wide.
    if (a.bar[0] != kBarEmpty + kBarStep[0] * a.gauge[0]) {
        return broken("the user's bar is " + num(a.bar[0]) + " wide at gauge " + num(a.gauge[0]), "shpUA",
                      num(kBarEmpty + kBarStep[0] * a.gauge[0]), "Width");
    }
    // The ally's bar grows from the gauge at which it was last empty, which is 2 after a fall.
    // With that base a gauge of 5 means 15 + 19 * 3 = 72. The base has to be taken before the
    // comparison, or an emptied bar would be measured from the old one.
    if (a.bar[1] == kBarEmpty) allyBarBase_ = a.gauge[1];
    if (a.bar[1] != kBarEmpty + kBarStep[1] * (a.gauge[1] - allyBarBase_)) {
        return broken("the ally's bar is " + num(a.bar[1]) + " wide at gauge " + num(a.gauge[1]), "shpAA",
                      num(kBarEmpty + kBarStep[1] * (a.gauge[1] - allyBarBase_)), "Width");
    }
    if (a.attackShown && a.userListsShown == a.allyListsShown) {
        return Violation{"the command window shows " + std::string(a.userListsShown ? "both" : "neither") +
                             " members' lists",
                         std::string("expect frmAttack.") +
                             (a.gauge[1] == kFull[1] ? "cmbUAttacks" : "cmbAattacks") + ".Visible " +
                             rt::boolText(!a.userListsShown)};
    }
    // The monsters: a fallen one is gone from the field, the list and the clock.
    for (size_t s = 0; s < 4; ++s) {
        // Picture, name and option go together, and a monster without them must have its timer
        // off. The reverse is allowed: a standing monster's timer may be off, as in a pause.
        if (a.monImage[s] != a.monLabel[s] || a.monImage[s] != a.monOption[s] || (!a.monImage[s] && a.monTimer[s])) {
            return broken("monster " + num(static_cast<long long>(s) + 1) + " is half fallen (picture " +
                              rt::boolText(a.monImage[s]) + ", name " + rt::boolText(a.monLabel[s]) + ", option " +
                              rt::boolText(a.monOption[s]) + ", timer " + rt::boolText(a.monTimer[s]) + ")",
                          "lblmon" + num(static_cast<long long>(s) + 1) + "N", rt::boolText(a.monImage[s]), "Visible");
        }
        // The lower bound is the hardest hit, since a hit leaves the gauge at minus its damage;
        // the -7 from New Game lies within it too.
        if (a.monGauge[s] < -kHardestMonsterHit || a.monGauge[s] > kMonsterFull[s]) {
            return broken("slot " + num(static_cast<long long>(s) + 1) + "'s gauge is " + num(a.monGauge[s]),
                          kMonGaugeCell[s], num(kMonsterFull[s]));
        }
        // -1 marks a life that is not negative. The first negative sighting only notes the time,
        // and the watcher then has one period of 60 ms to take the monster off.
        if (a.monLife[s] >= 0) {
            negativeSince_[s] = -1;
        } else if (negativeSince_[s] < 0) {
            negativeSince_[s] = a.now;
        } else if (a.now - negativeSince_[s] > kWatcherPeriodMs) {
            return broken("monster " + num(static_cast<long long>(s) + 1) + "'s life has been " + num(a.monLife[s]) +
                              " for " + num(a.now - negativeSince_[s]) + " ms",
                          kMonLifeCell[s], "0");
        }
    }
    // The clock: every battle timer that runs ticks every 60 ms.
    for (rt::Timer* t : {&m.timUserAttacks, &m.timallyattacks, &m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4,
                         &m.timCheck, &m.timwinlose, &m.timhand}) {
        if (!t->armed()) continue;
        bool ticked = std::find(e.due.begin(), e.due.end(), t->name()) != e.due.end();
        int64_t next = t->due() - a.now;
        // An armed timer must be due 1 to 60 ms ahead; 0 or less would be a tick left out. One
        // that was due in this event must be a whole 60 ms away, which presumes that the event
        // ends at the moment of its ticks.
        if (next < 1 || next > kWatcherPeriodMs || (ticked && next != kWatcherPeriodMs)) {
            return broken(t->name() + " next ticks " + num(next) + " ms from now", t->name(), "60", "Interval");
        }
    }
    // The outcome: the victory window within a period of the last fall, the question within one of the user's.
    const bool watching = m.timwinlose.armed();
    const bool restarted = e.line == "click frmMain.mnuNew" && !e.ignored;  // New Game restarts the battle timers
    for (auto [since, down, what, expect] :
         {std::tuple{&fallSince_, a.standing <= 0, "the last monster's fall", "expect frmBattleWin.Visible true"},
          std::tuple{&defeatSince_, a.yourDead <= 0, "the user's fall", ""}}) {
        // Each of the two waits runs only while its condition holds and the outcome timer is
        // armed, and -1 marks it as not running. New Game moves the start to now. More than 60 ms
        // without the window or the question is then a violation.
        if (!(down && watching)) {
            *since = -1;
        } else if (*since < 0 || restarted) {
            *since = a.now;
        } else if (a.now - *since > kWatcherPeriodMs) {
            // The defeat row leaves its expectation empty because the line depends on the
            // questions asked so far: with 2 asked it becomes "expect msgbox.Count 3".
            std::string line = *expect ? std::string(expect) : "expect msgbox.Count " + num(a.questions + 1);
            return Violation{"nothing followed " + std::string(what) + " for " + num(a.now - *since) + " ms", line};
        }
    }
    return std::nullopt;
}

}  // namespace valdoria::soak
