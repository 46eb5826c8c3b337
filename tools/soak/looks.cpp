// What the board shows, checked against the rules after every event: the party's poses and pictures, the
// pointer's and the damage numbers' places, the damage numbers' display and lifetime, the status line, the command
// window's name and lists, the Sound menu's check marks and the music.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "rules.h"
#include "runtime/controls.h"
#include "runtime/convert.h"

namespace valdoria::soak {

namespace {

// Party arrays: the user first, then the ally.
const std::array<std::string, 2> kWho{"the user", "the ally"};
const std::array<std::string, 2> kImage{"imguser", "imgally"};
const std::array<std::string, 2> kName{"??????", "Soldier"};
// A member's turn is due when the gauge reaches this value: 60 for the user, 75 for the ally. The
// checks below compare it with the gauge before the step, since that is the value a timer due in
// the step starts from.
constexpr std::array<long long, 2> kFull{60, 75};
const std::array<std::string, 2> kStanding{"imguser(2)", "Image2(2)"};
const std::array<std::string, 2> kTurnPose{"imguser(1)", "Image2(0)"};
const std::array<std::string, 2> kLowPose{"imguser(4)", "Image2(5)"};
const std::array<std::string, 2> kFallenPose{"imguser(5)", "Image2(3)"};
const std::array<std::string, 2> kHitPose{"imguser(3)", "Image2(4)"};
const std::array<std::string, 2> kSelfHitPose{"imguser(6)", "Image2(6)"};
const std::array<std::string, 2> kCastingPose{"imguser(7)", "Image2(7)"};
const std::array<std::string, 2> kMendrelPose{"imguser(0)", "Image2(1)"};
// Positions are in units of 15 to a pixel, as the size check in checkPoses shows. A step to attack
// is 240 units to the left for either member (5520 to 5280, 5640 to 5400), which is 16 pixels.
constexpr std::array<double, 2> kRestLeft{5520, 5640};
constexpr std::array<double, 2> kStepLeft{5280, 5400};
constexpr double kAllyLowLeft = 5760, kAllyLowTop = 4440;
constexpr std::array<double, 2> kDesignTop{3840, 4080};
const std::array<std::string, 2> kSelfHitText{" hits himself", " hit himself!"};
const std::array<std::string, 4> kMonDamage{"lblmon1dam", "lblmon2dam", "lblmon3dam", "lblmon4dam"};
const std::array<std::string, 2> kPartyDamage{"lbluserdam", "lblallydam"};
const std::array<std::array<std::string, 3>, 2> kSpells{{{"Bolt2", "Fire2", "Ice2"}, {"Bolt", "Fire", "Ice"}}};
constexpr std::array<long long, 2> kSpellCost{7, 5};

// The gauge values at which a member's own tick puts him back to his standing picture and resting
// place. 60 counts for the ally alone: the user's gauge is full there, and the full tick writes
// the turn pose instead.
bool poseResetAt(size_t member, long long gauge) {
    return gauge == 15 || gauge == 30 || gauge == 45 || (member == 1 && gauge == 60);
}

// The size in pixels of a picture of the store, as the store lists it.
std::optional<std::pair<int, int>> pictureSize(const std::string& name) {
    // Width and height by index of imgmonster. Index 1, for example, is 63 x 48 pixels, so an
    // image showing it has to measure 945 x 720 units.
    static const std::array<std::pair<int, int>, 10> kMonsters{
        {{32, 48}, {63, 48}, {32, 48}, {64, 64}, {32, 32}, {48, 48}, {32, 32}, {24, 32}, {32, 31}, {48, 56}}};
    auto index = [&](const std::string& array) -> int {
        // The prefix test comes first, so back() is never called on an empty name. atoi stops at
        // the closing bracket: "Image2(7)" gives 7. A name from another array gives -1, which
        // fails every range test below.
        if (!name.starts_with(array + "(") || name.back() != ')') return -1;
        return std::atoi(name.c_str() + array.size() + 1);
    };
    // The fallen pictures, imguser(5) and Image2(3), are wider and much lower than the others, so
    // a fall changes the size of the image as well as its picture.
    if (int i = index("imguser"); i >= 0 && i <= 7) return i == 5 ? std::pair{25, 14} : std::pair{16, 24};
    if (int i = index("Image2"); i >= 0 && i <= 9) {
        if (i == 3) return std::pair{24, 14};
        return i == 7 ? std::pair{15, 24} : std::pair{16, 24};
    }
    if (int i = index("imgmonster"); i >= 0 && i <= 9) return kMonsters[static_cast<size_t>(i)];
    return std::nullopt;
}

std::string text(double v) { return rt::NumText(v); }

// Who writes a look in one step of the clock: the values they may leave, and whether one of them surely writes
// (otherwise the look may also stay as it was).
template <class T>
struct Writes {
    // Kept in the order of the add calls. The order plays no part in what is allowed, but
    // expected() names the last value in a report, so the likeliest final writer should be added
    // last.
    std::vector<T> values;
    // Once one sure writer has been added this stays true, and later unsure writers cannot bring
    // the old value back.
    bool certain = false;
    void add(const T& v, bool sure) {
        values.push_back(v);
        certain = certain || sure;
    }
    // With "imguser(2)" added as unsure, both "imguser(2)" and the unchanged picture pass; added
    // as sure, the unchanged picture fails unless it is in the list itself. With nothing added,
    // only the unchanged value passes.
    bool allows(const T& now, const T& was) const {
        if (std::find(values.begin(), values.end(), now) != values.end()) return true;
        return !certain && now == was;
    }
    T expected(const T& was) const { return values.empty() ? was : values.back(); }
};

// Says whether the named timer was due in this event. The names are compared exactly, so a
// misspelt timer name here would quietly switch off the check that depends on it.
bool due(const SoakEvent& e, std::string_view timer) {
    return std::find(e.due.begin(), e.due.end(), timer) != e.due.end();
}

}  // namespace

// Copies what the controls show into the state, so that the checks can compare two snapshots and
// need not ask the live controls. s.attackLoaded is read here and not set, so the caller has to
// fill it in first.
void RuleBook::readLooks(BoardState& s) {
    FrmMain& m = game_.frmMain;
    // The picture's name is passed in separately because labels go through the same helper; they
    // and the battle pointer are stored with an empty name.
    auto look = [](rt::Control& c, const std::string& picture) {
        return Look{picture, c.left(), c.top(), c.width(), c.height(), c.visible()};
    };
    s.party = {look(m.imguser, m.imguser.picture().name), look(m.imgally, m.imgally.picture().name)};
    const std::array<rt::Image*, 4> images{&m.imgmon1, &m.imgmon2, &m.imgmon3, &m.imgmon4};
    const std::array<rt::Label*, 4> damage{&m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam, &m.lblmon4dam};
    const std::array<rt::Image*, 4> hands{&m.imgmonhand1, &m.imgmonhand2, &m.imgmonhand3, &m.imgmonhand4};
    for (size_t i = 0; i < 4; ++i) {
        s.monLook[i] = look(*images[i], images[i]->picture().name);
        s.monDamageLook[i] = look(*damage[i], "");
        s.nameHand[i] = hands[i]->visible();
    }
    s.hand = look(m.imghandBattle, "");
    s.turnHand = {m.imguserhand.visible(), m.imgallyhand.visible()};
    s.menuOn = m.mnuOn.checked();
    s.menuOff = m.mnuOff.checked();
    // A property the player does not give is stored as an empty string, which then fails the
    // comparison with the expected file or mode in checkTexts.
    s.battleMusic = m.MMControl1.getProperty("FileName").value_or("");
    s.battleMode = m.MMControl1.getProperty("Mode").value_or("");
    FrmBegin& t = game_.frmBegin;
    s.titleMusic = t.MMControl1.getProperty("FileName").value_or("");
    s.titleDevice = t.MMControl1.getProperty("DeviceType").value_or("");
    s.titleMode = t.MMControl1.getProperty("Mode").value_or("");
    // The command window's controls are read only while it is loaded. Otherwise these fields keep
    // what the state already held, which is why checkCommandWindow returns early when attackLoaded
    // is false.
    if (s.attackLoaded) {
        FrmAttack& a = game_.frmAttack;
        s.attackName = a.lblNAme.caption();
        s.attackCaption = a.caption();
        const auto& user = a.cmbUAttacks.props().items;
        const auto& ally = a.cmbAattacks.props().items;
        // A list of one entry is stored as that entry, and any other length as a count such as "(2
        // entries)". The later comparison with "Fight" thus checks the length and the text at
        // once.
        s.attackLists = {user.size() == 1 ? user[0] : "(" + num(static_cast<long long>(user.size())) + " entries)",
                         ally.size() == 1 ? ally[0] : "(" + num(static_cast<long long>(ally.size())) + " entries)"};
        s.listsEnabled = a.cmbitems.box().enabled && a.cmbUAttacks.box().enabled && a.cmbUMagic.box().enabled &&
                         a.cmbAattacks.box().enabled && a.cmbAmagic.box().enabled;
    }
}

// Compares the state before the event (b) with the state after it (a) and returns the first broken
// rule. The order matters for what gets reported: a wrong picture size is named before the pointer
// that takes its place from that size.
std::optional<Violation> RuleBook::checkLooks(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    if (auto v = checkPoses(b, a, e)) return v;
    if (auto v = checkPlaces(b, a, e)) return v;
    if (auto v = checkTexts(b, a, e)) return v;
    return checkCommandWindow(b, a, e);
}

// The party's pictures, left edges and the ally's top: on a line exactly as the action gives them; on a step one
// of the values its handlers write (the order of timers due together is the runtime's). Every image takes the
// size of its picture.
std::optional<Violation> RuleBook::checkPoses(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    for (size_t p = 0; p < 2; ++p) {
        const Look &was = b.party[p], &now = a.party[p];
        Writes<std::string> pictures;
        Writes<double> lefts, tops;
        // An empty line marks a step of the clock; otherwise the event is a line of the script,
        // and done_ tells what it did.
        if (e.line.empty()) {
            const size_t other = 1 - p;
            // A gauge tick surely writes only if the other member's gauge was not full before the
            // step and no defeat came in it. In the other cases the old look is accepted as well.
            const bool tickSure = b.gauge[other] != kFull[other] && !done_.defeat;
            if (due(e, p == 0 ? "timUserAttacks" : "timallyattacks")) {
                // The gauge before the step decides. A user at 30 whose timer is due must end up
                // as imguser(2) at left 5520, unless another writer of the same step changes it.
                if (poseResetAt(p, b.gauge[p])) {
                    pictures.add(kStanding[p], tickSure);
                    lefts.add(kRestLeft[p], tickSure);
                }
                if (b.gauge[p] == kFull[p]) pictures.add(kTurnPose[p], tickSure);
            }
            if (due(e, "timCheck")) {
                // Sorts a life total into fallen (0 or less), low (1 to 45) and well (46 and up),
                // so 45 already calls for the low pose.
                auto kind = [](long long life) { return life <= 0 ? 2 : life <= 45 ? 1 : 0; };
                // If a hit moves the life into another class within the step, the watcher may have
                // run before or after it. From 50 to 40, for instance, the low pose is allowed but
                // not demanded.
                const bool sure = kind(b.life[p]) == kind(a.life[p]) && !done_.defeat;
                for (long long life : {b.life[p], a.life[p]}) {
                    if (kind(life) == 1) {
                        pictures.add(kLowPose[p], sure);
                        // Only the ally is moved along with the low pose; the user just changes
                        // his picture.
                        if (p == 1) lefts.add(kAllyLowLeft, sure), tops.add(kAllyLowTop, sure);
                    }
                    if (kind(life) == 2) pictures.add(kFallenPose[p], sure);
                }
            }
            if (done_.hitByMonster[p]) pictures.add(kHitPose[p], true);
            // Everything gathered so far is dropped, so a hit or fallen pose from the same step no
            // longer passes. The tops stay as gathered, because the reset is given no top here.
            if (done_.replay) {  // the replay's reset is the last word of its step
                pictures = {};
                lefts = {};
                pictures.add(kStanding[p], true);
                lefts.add(kRestLeft[p], true);
            }
        } else {
            const Action& act = done_.act;
            // The target comes from the state before the line, as that is the one the action was
            // aimed at. 0 and 1 are the party, 2 to 5 the monsters and 6 means nobody.
            const int target = b.target;
            // Only a load gives back the designed tops. New Game adds none, so an ally who was
            // lowered to 4440 must still be there afterwards, although his picture and left edge
            // are reset.
            if (done_.load) tops.add(kDesignTop[p], true);
            if (done_.load || done_.newGame) {
                pictures.add(kStanding[p], true);
                lefts.add(kRestLeft[p], true);
                if (done_.newGameItem == "Mendrel" && target == static_cast<int>(p)) pictures.add(kMendrelPose[p], true);
            } else if (done_.acted && act.kind == Action::Fight) {
                // The attacker steps forward but keeps his picture, unless he is his own target. A
                // target in the party changes picture without moving.
                if (act.member == static_cast<int>(p)) lefts.add(kStepLeft[p], true);
                if (target == static_cast<int>(p)) {
                    pictures.add(act.member == target ? kSelfHitPose[p] : kHitPose[p], true);
                }
            } else if (done_.acted && act.kind == Action::Cast && act.member == static_cast<int>(p)) {
                pictures.add(kCastingPose[p], true);
            } else if (done_.acted && act.kind == Action::Item) {
                if (act.entry == "Mendrel" && target == static_cast<int>(p)) pictures.add(kMendrelPose[p], true);
                // Wakeplume puts the ally in his low pose whoever the target is, whereas Mendrel
                // changes only the member it is aimed at.
                if (act.entry == "Wakeplume" && p == 1) pictures.add("Image2(5)", true);
            }
        }
        // A line that matches none of the cases above has added nothing, so here it must have left
        // the picture as it was. The same goes for the left edge and the top.
        if (!pictures.allows(now.picture, was.picture)) {
            return broken(kImage[p] + " shows " + now.picture + " (was " + was.picture + ")", kImage[p],
                          pictures.expected(was.picture), "Picture");
        }
        if (!lefts.allows(now.left, was.left)) {
            return broken(kImage[p] + " stands at left " + text(now.left) + " (was " + text(was.left) + ")", kImage[p],
                          text(lefts.expected(was.left)), "Left");
        }
        if (!tops.allows(now.top, was.top)) {
            return broken(kImage[p] + " stands at top " + text(now.top) + " (was " + text(was.top) + ")", kImage[p],
                          text(tops.expected(was.top)), "Top");
        }
    }
    // Runs over the two party images and then the four monsters. Index 2 is imgmon1, hence the i -
    // 1 in the name and the i - 2 into monLook.
    for (size_t i = 0; i < 6; ++i) {
        const Look& l = i < 2 ? a.party[i] : a.monLook[i - 2];
        const std::string name = i < 2 ? kImage[i] : "imgmon" + num(static_cast<long long>(i) - 1);
        auto size = pictureSize(l.picture);
        if (!size) return broken(name + " shows \"" + l.picture + "\", no picture of the store", name, "imguser(2)", "Picture");
        // The store lists pixels and the controls use 15 units to a pixel: a 16 x 24 picture must
        // measure 240 x 360. All values are whole numbers, so the exact comparison of doubles
        // holds.
        if (l.width != size->first * 15 || l.height != size->second * 15) {
            return broken(name + " showing " + l.picture + " is " + text(l.width) + " x " + text(l.height), name,
                          text(size->first * 15), "Width");
        }
    }
    return std::nullopt;
}

// The battle pointer beside the selected target and the hands beside the monsters' names, then the damage numbers.
std::optional<Violation> RuleBook::checkPlaces(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    const bool step = e.line.empty();
    // The place is judged only if the target was the same before and after the step; with a change
    // in between, the tick might have served either target.
    if (step && due(e, "timhand") && a.target == b.target && a.target >= 0 && a.target < 6 && !done_.replay) {
        const int t = a.target;
        const Look& at = t < 2 ? a.party[static_cast<size_t>(t)] : a.monLook[static_cast<size_t>(t - 2)];
        const Look& bt = t < 2 ? b.party[static_cast<size_t>(t)] : b.monLook[static_cast<size_t>(t - 2)];
        bool placed = false;
        // The pointer's left is the target's right edge and its top the target's middle. For a
        // standing user at 5520, 3840 that gives 5760, 4020. The target may itself have moved or
        // changed size in the step, so its old look is accepted too, but left and top must both
        // fit the same look.
        for (const Look* l : {&at, &bt}) placed = placed || (a.hand.left == l->left + l->width && a.hand.top == l->top + l->height / 2);
        if (!placed || !a.hand.visible) {
            const bool left = a.hand.left != at.left + at.width && a.hand.left != bt.left + bt.width;
            return broken("the pointer stands at " + text(a.hand.left) + ", " + text(a.hand.top) +
                              (a.hand.visible ? "" : ", hidden,") + " for target " + num(t),
                          "imghandBattle", !a.hand.visible ? "true" : left ? text(at.left + at.width) : text(at.top + at.height / 2),
                          !a.hand.visible ? "Visible" : left ? "Left" : "Top");
        }
        for (size_t s = 0; s < 4; ++s) {
            // Target 3 is the second monster, so only imgmonhand2 may show. With a target in the
            // party, all four hands beside the names must be hidden.
            if (a.nameHand[s] != (t == static_cast<int>(s) + 2)) {
                return broken("the hand beside monster " + num(static_cast<long long>(s) + 1) + "'s name is " +
                                  (a.nameHand[s] ? "shown" : "hidden") + " for target " + num(t),
                              "imgmonhand" + num(static_cast<long long>(s) + 1), rt::boolText(!a.nameHand[s]), "Visible");
            }
        }
    } else if (step && due(e, "timCheck") && b.target == 6 && a.target == 6 && !done_.defeat) {
        if (a.hand.visible || std::any_of(a.nameHand.begin(), a.nameHand.end(), [](bool v) { return v; })) {
            return broken("a pointer shows while nobody is the target", "imghandBattle", "false", "Visible");
        }
    } else if (!(step && (due(e, "timhand") || due(e, "timCheck"))) && !done_.load) {
        if (a.hand != b.hand || a.nameHand != b.nameHand) {
            return broken("the pointer moved on \"" + e.line + "\" without a pointer tick", "imghandBattle", text(b.hand.left),
                          "Left");
        }
    }
    return checkDamageNumbers(b, a, e);
}

// The damage numbers on the centres of the monster pictures, shown except while the victory window is up, each
// emptied on the watcher's tick that finds its counter at 15; the placer's five placements after each encounter.
std::optional<Violation> RuleBook::checkDamageNumbers(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    const bool step = e.line.empty();
    for (size_t s = 0; s < 4; ++s) {
        const Look &label = a.monDamageLook[s], &image = a.monLook[s];
        // It is the label's left and top edge, not its middle, that stands on the picture's
        // centre. Until the placer has run once, the labels may stand elsewhere.
        if (a.placements >= 1 && (label.left != image.left + image.width / 2 || label.top != image.top + image.height / 2)) {
            return broken(kMonDamage[s] + " stands at " + text(label.left) + ", " + text(label.top) +
                              " off the centre of its monster",
                          kMonDamage[s], text(image.left + image.width / 2), "Left");
        }
        // Visible and winLoaded must be opposites, so equal values are the broken case.
        if (label.visible == a.winLoaded) {
            return broken(kMonDamage[s] + std::string(label.visible ? " shows" : " is hidden") +
                              (a.winLoaded ? " with the victory window up" : " with no victory window"),
                          kMonDamage[s], rt::boolText(!a.winLoaded), "Visible");
        }
    }
    if (!encounterRolled_) {
        long long placements = b.placements;
        bool on = b.placerOn;
        if (step && due(e, "timdamageset")) {
            // The first five ticks take the count from 0 to 5. The sixth places nothing: it
            // switches the placer off and leaves the count at 5.
            if (placements == 5) on = false;
            else ++placements;
        }
        if (a.placements != placements || a.placerOn != on) {
            return broken("the damage numbers' placer went from " + num(b.placements) + " to " + num(a.placements) +
                              " placements, " + (a.placerOn ? "on" : "off"),
                          "lbldmagecount", num(placements));
        }
    }
    // The damage numbers' lifetime: a line writes only the number of the one it hits.
    for (size_t i = 0; i < 6; ++i) {
        const std::string& was = i < 4 ? b.monDamage[i] : b.partyDamage[i - 4];
        const std::string& now = i < 4 ? a.monDamage[i] : a.partyDamage[i - 4];
        const std::string& counterWas = i < 4 ? b.monCounter[i] : b.partyCounter[i - 4];
        const std::string& counterNow = i < 4 ? a.monCounter[i] : a.partyCounter[i - 4];
        const std::string& cell = i < 4 ? kMonDamage[i] : kPartyDamage[i - 4];
        // Turns the order used here, monsters first, into target numbers: index 0 is target 2,
        // index 4 is target 0 (the user).
        const int target = i < 4 ? static_cast<int>(i) + 2 : static_cast<int>(i) - 4;
        if (!step) {
            // The number of the one who is hit is not judged here. A cast counts as a hit only on
            // a monster, so casting on a party member must leave that member's number alone.
            const bool hit = done_.acted && target == b.target &&
                             (done_.act.kind == Action::Fight || (done_.act.kind == Action::Cast && target >= 2));
            // New Game and a load empty the first monster's number only; the other five must stay
            // as they were. After a load the counters may differ as well.
            std::string expected = (i == 0 && (done_.newGame || done_.load)) ? "" : was;
            if (!hit && (now != expected || (counterNow != counterWas && !done_.load))) {
                return broken(cell + " went from \"" + was + "\" to \"" + now + "\" on \"" + e.line + "\"", cell,
                              expected.empty() ? "\"\"" : expected);
            }
            continue;
        }
        if (i >= 4 && done_.hitByMonster[i - 4]) continue;  // the hits' check saw it
        std::string expected = was, counter = counterWas;
        if (due(e, "timCheck") && !done_.defeat) {
            // The counter counts the watcher's ticks whether or not a number is showing. "7"
            // becomes "8", "14" becomes "15" with the number still up, and the next tick empties
            // the number and sets the counter to "0".
            long long n = std::atoll(counterWas.c_str());
            if (n == 15) expected = "", counter = "0";
            else counter = num(n + 1);
        }
        if (done_.replay) expected = "";
        if (now != expected || (counterNow != counter && !done_.defeat)) {
            const std::string counterCell = i < 4 ? "lblmon" + num(static_cast<long long>(i) + 1) + "check"
                                                  : (i == 4 ? "lblUsercheck" : "lblAllycheck");
            return broken(cell + " went from \"" + was + "\" (counter " + counterWas + ") to \"" + now + "\" (counter " +
                              counterNow + ") in one step",
                          now != expected ? cell : counterCell,
                          now != expected ? (expected.empty() ? "\"\"" : expected) : counter);
        }
    }
    return std::nullopt;
}

// The status line: a line's action writes its own text, a step the watcher's clearing or the outcome's texts.
std::optional<Violation> RuleBook::checkTexts(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    Writes<std::string> status;
    const Action& act = done_.act;
    // Used as an index only in the Fight and Cast cases, where the action has an acting member.
    const auto member = static_cast<size_t>(act.member);
    if (!e.line.empty()) {
        if (done_.load) status.add("Valdoria RPG", true);
        else if (done_.newGame) status.add(done_.newGameItem.empty() ? "Valdoria RPG" : done_.newGameItem, true);
        else if ((act.kind == Action::Fight || act.kind == Action::Cast) && b.target == 6) {
            status.add("Soldier Attack Someone!", true);
        } else if (act.kind == Action::Fight && done_.acted) {
            status.add(kName[member] + (b.target == act.member ? kSelfHitText[member] : " attacks!"), true);
        } else if (act.kind == Action::Cast) {
            const auto& names = kSpells[member];
            bool spell = std::find(names.begin(), names.end(), act.entry) != names.end();
            // The magic before the line decides: with 6 points the user gets "Not Enough Magic!",
            // with 7 he casts. An entry outside kSpells, such as "Cure", adds no text, so the
            // status line must then stay unchanged.
            if (spell && b.mp[member] < kSpellCost[member]) status.add("Not Enough Magic!", true);
            else if (spell) status.add(kName[member] + " cast " + act.entry + "!", true);
        } else if (act.kind == Action::Item && done_.acted) {
            status.add(act.entry, true);
        }
    } else {
        for (size_t p = 0; p < 2; ++p) {
            // The watcher clears the status line along with a party member's number, at counter
            // 15; the monsters' counters have no part in it. A hit or a defeat in the same step
            // makes the clearing uncertain.
            if (due(e, "timCheck") && b.partyCounter[p] == "15") status.add("", !done_.hitByMonster[p] && !done_.defeat);
        }
        if (done_.defeat) {  // the one question of a defeat
            const rt::MessageBoxRequest& asked = game_.rt.lastMessageBox();
            static const std::string kText = "You Have Lost, Do you want to play again?", kTitle = "Game Over";
            if (asked.text != kText || asked.title != kTitle || asked.buttons != rt::MsgButtons::YesNo ||
                asked.icon != rt::MsgIcon::Error) {
                return Violation{"the defeat asks \"" + asked.text + "\" titled \"" + asked.title + "\"",
                                 asked.text != kText ? "expect msgbox.Text " + kText : "expect msgbox.Title " + kTitle};
            }
        }
        // The later assignment wins: a replay follows a defeat in the same step, so its title text
        // replaces the defeat's.
        std::string outcome;
        if (done_.victory) outcome = "You've Won!";
        if (done_.defeat) outcome = "You have died! Game Over";
        if (done_.replay) outcome = "Valdoria RPG";
        if (!outcome.empty()) status.add(outcome, true);
    }
    if (!status.allows(a.status, b.status)) {
        return broken("the status line reads \"" + a.status + "\" after " + (e.line.empty() ? "a step" : "\"" + e.line + "\""),
                      "lblstatus", status.expected(b.status).empty() ? "\"\"" : status.expected(b.status));
    }
    // The Sound menu's check marks follow the last choice; the battle music plays from its load on, stops on "Off",
    // goes on at "On" and starts again at New Game; the title music stops when the battle window loads.
    bool on = b.menuOn, off = b.menuOff;
    std::string mode = b.battleMode;
    if (done_.load) on = true, off = false, mode = "playing";
    // New Game starts the music but leaves the check marks alone. After "Off" and then New Game,
    // the music plays while "Off" is still checked.
    if (done_.newGame) mode = "playing";
    // An ignored click never reached the menu, so the marks and the music must stay as they were.
    if (e.line == "click frmMain.mnuOff" && !e.ignored) on = false, off = true, mode = "stopped";
    if (e.line == "click frmMain.mnuOn" && !e.ignored) on = true, off = false, mode = "playing";
    if (a.menuOn != on || a.menuOff != off) {
        return broken("the Sound menu checks " + std::string(a.menuOn ? "On" : "") + (a.menuOff ? " Off" : "") +
                          " after " + (e.line.empty() ? "a step" : "\"" + e.line + "\""),
                      on ? "mnuOn" : "mnuOff", "true", "Checked");
    }
    if (a.battleMode != mode) {
        return broken("the battle music is " + a.battleMode + " where the rules give " + mode, "MMControl1", mode, "Mode");
    }
    const std::string folder = game_.rt.appPath();
    if (a.battleMusic != folder + "/Battle.mid") {
        return broken("the battle music is \"" + a.battleMusic + "\"", "MMControl1", folder + "/Battle.mid", "FileName");
    }
    // The title music has to be stopped after every event judged here, so these checks may only
    // run once the battle window has loaded.
    if (a.titleMusic != folder + "/VAVAZOVO.MID" || a.titleDevice != "Sequencer" || a.titleMode != "stopped") {
        return Violation{"the title music is \"" + a.titleMusic + "\" on \"" + a.titleDevice + "\", " + a.titleMode,
                         "expect frmBegin.MMControl1.FileName " + folder + "/VAVAZOVO.MID"};
    }
    return std::nullopt;
}

// The command window: named "Attacks"; the fixed lists; its title names the member whose gauge is full (the ally
// when both are), and before the first turn it reads "Name:" and keeps the window hidden; a full tick shows its
// member's lists, enabled, and its turn pointer.
std::optional<Violation> RuleBook::checkCommandWindow(const BoardState& b, const BoardState& a, const SoakEvent& e) {
    if (!a.attackLoaded) return std::nullopt;
    static const std::vector<std::string> kUserSpells{"Bolt2", "Fire2", "Ice2", "Cure"}, kAllySpells{"Bolt", "Fire", "Ice"};
    if (a.attackCaption != "Attacks" || a.attackLists[0] != "Fight" || a.attackLists[1] != "Fight" ||
        a.userSpells != kUserSpells || a.allySpells != kAllySpells) {
        // Picks the first thing that differs: the caption, the two attack lists, then the lengths
        // of the spell lists. The closing default, ending in "Bolt", means all of those agree and
        // some spell's name must differ.
        std::string expect = a.attackCaption != "Attacks"            ? "expect frmAttack.Caption Attacks"
                             : a.attackLists[0] != "Fight"             ? "expect frmAttack.cmbUAttacks.List(0) Fight"
                             : a.attackLists[1] != "Fight"             ? "expect frmAttack.cmbAattacks.List(0) Fight"
                             : a.userSpells.size() != kUserSpells.size() ? "expect frmAttack.cmbUMagic.ListCount 4"
                             : a.allySpells.size() != kAllySpells.size() ? "expect frmAttack.cmbAmagic.ListCount 3"
                                                                         : "expect frmAttack.cmbAmagic.List(0) Bolt";
        // Runs only while the default is in place. The first wrong spell of the user replaces it
        // with a text that ends otherwise, which stops this loop and skips the ally's.
        for (size_t i = 0; i < a.userSpells.size() && i < 4 && expect.ends_with("Bolt"); ++i) {
            if (a.userSpells[i] != kUserSpells[i]) expect = "expect frmAttack.cmbUMagic.List(" + num(static_cast<long long>(i)) + ") " + kUserSpells[i];
        }
        for (size_t i = 0; i < a.allySpells.size() && i < 3 && expect.ends_with("Bolt"); ++i) {
            if (a.allySpells[i] != kAllySpells[i]) expect = "expect frmAttack.cmbAmagic.List(" + num(static_cast<long long>(i)) + ") " + kAllySpells[i];
        }
        return Violation{"the command window \"" + a.attackCaption + "\" lists " + a.attackLists[0] + ", " +
                             a.attackLists[1] + " and " + num(static_cast<long long>(a.userSpells.size())) + " and " +
                             num(static_cast<long long>(a.allySpells.size())) + " spells",
                         expect};
    }
    // What follows compares the outcome of timers, so it needs a step of the clock and a window
    // that was already loaded before it.
    if (!e.line.empty() || !b.attackLoaded) return std::nullopt;
    // The ally is asked first: gauges of 60 and 75 give "Soldier", 60 and 40 give the user's name.
    // With neither full, the name from before the step must remain.
    auto named = [&](const BoardState& s) {
        if (s.gauge[1] == kFull[1]) return kName[1];
        if (s.gauge[0] == kFull[0]) return kName[0];
        return b.attackName;
    };
    // The name may have been written before or after the gauges moved within the step, so the name
    // that fits either state is accepted.
    if (a.attackName != named(a) && a.attackName != named(b)) {
        return Violation{"the command window names \"" + a.attackName + "\" with gauges " + num(a.gauge[0]) + " and " +
                             num(a.gauge[1]),
                         "expect frmAttack.lblNAme.Caption " + named(a)};
    }
    if (a.attackName == "Name:" && a.attackShown) {
        return Violation{"the command window shows before the first turn", "expect frmAttack.Visible false"};
    }
    std::array<bool, 2> fullTick{};
    for (size_t p = 0; p < 2; ++p) {
        // A full tick is the member's own timer coming due with his gauge already full before the
        // step. It must show his turn pointer, unless the other gauge is full too.
        fullTick[p] = due(e, p == 0 ? "timUserAttacks" : "timallyattacks") && b.gauge[p] == kFull[p] && !done_.defeat;
        const size_t other = 1 - p;
        // An ordinary counting tick, with neither gauge full, must leave the member's turn pointer
        // hidden.
        bool counted = due(e, p == 0 ? "timUserAttacks" : "timallyattacks") && b.gauge[p] != kFull[p] &&
                       b.gauge[other] != kFull[other] && !done_.defeat;
        if ((fullTick[p] && b.gauge[other] != kFull[other] && !a.turnHand[p]) || (counted && a.turnHand[p])) {
            return broken(kWho[p] + "'s turn pointer is " + (a.turnHand[p] ? "shown" : "hidden") + " at gauge " +
                              num(b.gauge[p]),
                          p == 0 ? "imguserhand" : "imgallyhand", rt::boolText(!a.turnHand[p]), "Visible");
        }
    }
    // If both members had a full tick in one step, the order of the timers decides whose lists are
    // left showing, so only a single full tick is judged.
    if (fullTick[0] != fullTick[1]) {
        const bool user = fullTick[0];
        if (!a.attackShown || a.userListsShown != user || !a.listsEnabled) {
            return Violation{kWho[user ? 0 : 1] + "'s full tick leaves the command window " +
                                 (a.attackShown ? "up" : "hidden") + " with the " +
                                 (a.userListsShown ? "user's" : "ally's") + " lists" +
                                 (a.listsEnabled ? "" : ", not all enabled"),
                             std::string("expect frmAttack.") + (user ? "cmbUAttacks" : "cmbAattacks") + ".Visible true"};
        }
    }
    return std::nullopt;
}

}  // namespace valdoria::soak
