#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runtime/random.h"

namespace valdoria::soak {

// The rolls of the rules, each read from the generator's draws in the order the rules take them, so that every
// amount can be checked exactly: Roll(n, k) is Int(r * n + k) for the next value r.
long long roll(double r, double n, double k);

// Reads an event's draws one at a time.
class DrawReader {
public:
    explicit DrawReader(const std::vector<rt::Draw>& draws, std::size_t at = 0) : draws_(&draws), at_(at) {}
    bool reseed();                  // the next use is a reseed: taken
    std::optional<double> value();  // the next use is a value: taken
    std::size_t at() const { return at_; }
    bool done() const { return at_ == draws_->size(); }

private:
    const std::vector<rt::Draw>* draws_;
    std::size_t at_;
};

// A monster kind, known by the name the encounter gives it.
struct Kind {
    const char* name;
    const char* attackCase;
    long long lifeSpan, lifeBase;  // life Roll(span, base)
    int bolt, fire, ice;           // the spreads of the party's spells on it
};
extern const std::array<Kind, 3> kKinds;  // Grisko, Halberk, Tuskodon
const Kind* kindOf(const std::string& name);

// An encounter as rolled: after the reseed the group, the four lives, experience, gold.
struct RolledEncounter {
    int group = 0;  // 1 or 2
    std::array<long long, 4> life{};
    long long exp = 0, gold = 0;
    const Kind& kind(std::size_t slot) const;
};
std::optional<RolledEncounter> rollEncounter(DrawReader& in);

// A damage roll Roll(n, k) and the two attacks of the monster in a slot (0 to 3) by its attack case; none for a
// case the slot does not know.
struct DamageRow {
    int n, k;
};
std::optional<std::array<DamageRow, 2>> monsterRows(int slot, const std::string& attackCase);

// One run of a slot's attack: the target rolled (1 the user, 2 the ally, else nobody), and the hit if one landed.
struct MonsterRun {
    int slot = 0;
    long long range = 0;
    int target = 0;
    int kind = 0;       // 1 or 2; 0 when the slot knows no such case
    long long damage = 0;
    bool hit = false;
};

// What may draw in one step of the battle clock, and every way of reading its draws that uses them all.
struct StepDrawers {
    std::vector<int> mustRun, mayRun;         // full monster slots whose timer ticks (may: it can be stopped first)
    std::array<std::string, 4> cases;         // the slots' attack cases
    std::vector<long long> ranges;            // the target ranges the party's marks may give in this step
    bool award = false;                       // a victory: the item's reseed and roll
    bool replay = false;                      // a defeat answered Yes: a new encounter
};
struct StepRolls {
    std::vector<MonsterRun> runs;
    std::optional<int> item;                  // 1 to 3
    std::optional<RolledEncounter> replay;
};
std::vector<StepRolls> readStep(const std::vector<rt::Draw>& draws, const StepDrawers& drawers);
// The reseeds and values the step takes, read in the first order (slots upwards, the outcome last) as far as the
// draws go: for a step whose draws fit no reading.
std::pair<long long, long long> expectedUse(const std::vector<rt::Draw>& draws, const StepDrawers& drawers);

}  // namespace valdoria::soak
