#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rolls.h"
#include "soak.h"
#include "windows/game.h"

namespace valdoria::soak {

// How an image, a label or the pointer stands: its picture, place and size, and whether it is shown.
struct Look {
    std::string picture;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    bool operator==(const Look&) const = default;
};

// The battle as the rules see it: every number, list and switch the checks compare between two moments.
// Party arrays hold the user first, then the ally; monster arrays slots 1 to 4.
struct BoardState {
    bool mainLoaded = false;
    bool attackLoaded = false;
    bool winLoaded = false;
    long attackLoads = 0;
    long winLoads = 0;
    int questions = 0;
    int64_t now = 0;

    std::array<long long, 2> life{}, mp{}, gauge{}, bar{};
    std::string allyLifeText;
    std::array<std::string, 4> maxCells;  // lblUMaxLife, lblAMaxlife, mbluserMaxmp, mblallympMax
    std::array<std::string, 2> partyDamage, partyCounter;
    long long userExp = 0, allyExp = 0, gold = 0, encounterExp = 0, encounterGold = 0;
    long long standing = 0, yourDead = 0, allyDead = 0;
    std::array<long long, 4> monLife{}, monGauge{};
    std::array<std::string, 4> monName, monDamage, monCounter, monCase, monNameLine, monPicture;
    std::array<std::array<long long, 2>, 4> monSize{};
    std::array<bool, 2> partyTimerOn{};
    bool watcherOn = false;
    std::array<Look, 2> party;                 // imguser, imgally
    std::array<Look, 4> monLook, monDamageLook;
    Look hand;                                 // imghandBattle
    std::array<bool, 4> nameHand{};
    std::array<bool, 2> turnHand{};
    std::array<std::string, 2> attackLists;    // the one entry of cmbUAttacks and of cmbAattacks
    bool listsEnabled = false;
    std::string attackName, attackCaption;
    bool menuOn = false, menuOff = false;
    std::string battleMusic, battleMode, titleMusic, titleDevice, titleMode;
    long long placements = 0;
    bool placerOn = false;
    std::array<bool, 4> monImage{}, monLabel{}, monOption{}, monTimer{};
    int target = -1;        // 0 the user, 1 the ally, 2 to 5 monster slots 1 to 4, 6 nobody; -1 none or several
    int targetsSelected = 0;
    std::string status;

    std::vector<std::string> bag;
    int bagIndex = -1;
    std::vector<std::string> userSpells, allySpells;
    bool attackShown = false, userListsShown = false, allyListsShown = false;
    std::string winExp, winGold, winItem;
};

inline std::string num(long long v) { return std::to_string(v); }

// A broken rule whose replay fails at `expect frmMain.CONTROL.PROPERTY EXPECTED`.
inline Violation broken(const std::string& message, const std::string& control, const std::string& expected,
                        const std::string& property = "Caption") {
    return Violation{message, "expect frmMain." + control + "." + property + " " + expected};
}

// A pick in the command window, as the line names it.
struct Action {
    enum Kind { None, Fight, Cast, Item } kind = None;
    int member = 0;  // 0 the user, 1 the ally (the caster or fighter)
    std::string entry;
    int index = -1;
};
Action actionOf(const std::string& line, const BoardState& b);
// Whether an item acts on the board as it stands: who is targeted, and whether the ally's life reads "0".
bool itemActs(const std::string& item, int target, const std::string& allyLifeText);

// What the rules found an event did, for the checks of what it shows.
struct EventDone {
    bool load = false;                  // the battle window's load
    Action act;
    bool acted = false;
    bool newGame = false;
    std::string newGameItem;            // the item New Game's selection used at once, if one acted
    std::array<bool, 2> hitByMonster{};  // a step: a monster's hit landed on the user, the ally
    bool victory = false, defeat = false, replay = false;
};

// What happened between two readings, as the player's side of the console saw it.
struct SoakEvent {
    std::string line;                 // the console line; empty for a step of the battle clock
    bool ignored = false;             // the console answered "ignored: ..."
    std::vector<std::string> due;     // a clock step: the battle-clock timers that fell due at its end
    bool answeredYes = true;          // the answer taken by a defeat question asked in this event
    std::vector<rt::Draw> draws;      // the generator's use in this event, in order
    long long reseedsBefore = 0, valuesBefore = 0;  // its use earlier in the same line (the steps of an `advance`)
};

// The game's rules, checked on every event from what the board held before and after it: each amount exact or
// inside its rule's range with a cause seen, the board's invariants, and the clock's ticks on time.
class RuleBook {
public:
    explicit RuleBook(Game& game) : game_(game) {}
    BoardState read();
    // The first broken rule between `state` (the board before `event`) and the board now, which `state` then holds.
    std::optional<Violation> check(BoardState& state, const SoakEvent& event);

private:
    std::optional<Violation> checkEncounter(const BoardState& a, bool newGame, const RolledEncounter* rolled);
    std::optional<Violation> checkLine(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkStep(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkStepWith(const BoardState& b, const BoardState& a, const SoakEvent& e,
                                           const StepRolls& rolls);
    std::optional<Violation> checkAlways(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkTurnsCome(const BoardState& b, const BoardState& a);
    // What the board shows: poses and pictures, the pointer's and the damage numbers' places, their display and
    // lifetime, the status line, the command window's name and lists, the Sound menu and the music.
    std::optional<Violation> checkLooks(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkPoses(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkPlaces(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkDamageNumbers(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkTexts(const BoardState& b, const BoardState& a, const SoakEvent& e);
    std::optional<Violation> checkCommandWindow(const BoardState& b, const BoardState& a, const SoakEvent& e);
    void readLooks(BoardState& s);

    Game& game_;
    long long allyBarBase_ = 0;     // the ally's gauge value at which its bar last stood at 15
    int64_t fallSince_ = -1;        // since when every monster is down with the outcome watcher on
    int64_t defeatSince_ = -1;      // since when the user is down with the outcome watcher on
    std::array<int64_t, 4> negativeSince_{-1, -1, -1, -1};  // since when a monster's life is below 0
    // Liveness: since when each party member and monster slot has waited for its turn, and how long it may.
    std::array<int64_t, 2> turnSince_{}, turnHeld_{}, turnBudget_{};
    std::array<int64_t, 4> strikeSince_{}, strikeBudget_{};
    bool encounterRolled_ = false;
    EventDone done_;  // what the event's checks found it did
};

}  // namespace valdoria::soak
