/*
 * Turns a recorded list of generator draws back into the amounts the battle rules derive from
 * them: encounters, monster attacks and victory items. DrawReader walks the list and moves on only
 * when the next draw has the requested kind, so a reader that returns nothing marks a misfit. On
 * top of it, readStep tries the orders in which one clock step's drawers could have run and keeps
 * the readings that use up the draws exactly. When none fits, expectedUse supplies the counts for
 * the report.
 */
#include "rolls.h"

#include <algorithm>
#include <cmath>

namespace valdoria::soak {

// For r from 0 up to but not including 1 and a whole n above 0, the result runs from k to k + n -
// 1: with n 10 and k 55, r = 0.5 gives 60. With n 0 it is k, whatever r is.
long long roll(double r, double n, double k) { return static_cast<long long>(std::floor(r * n + k)); }

bool DrawReader::reseed() {
    if (done() || !(*draws_)[at_].reseed) return false;
    ++at_;
    return true;
}

// A reseed or the end of the list gives nothing and leaves the position where it was.
std::optional<double> DrawReader::value() {
    if (done() || (*draws_)[at_].reseed) return std::nullopt;
    return static_cast<double>((*draws_)[at_++].value);
}

// The order counts: RolledEncounter::kind picks by index, and the rule checks turn a kind's place
// here into its picture and size.
const std::array<Kind, 3> kKinds{{
    {"Grisko", "1", 10, 25, 50, 50, 50},
    {"Halberk", "2", 20, 35, 50, 50, 50},
    {"Tuskodon", "3", 20, 90, 50, 75, 25},
}};

const Kind* kindOf(const std::string& name) {
    for (const Kind& k : kKinds) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

// Group 1 puts two Grisko in front, group 2 two Tuskodon; two Halberk stand behind in both.
const Kind& RolledEncounter::kind(std::size_t slot) const {
    if (slot >= 2) return kKinds[1];
    return group == 1 ? kKinds[0] : kKinds[2];
}

std::optional<RolledEncounter> rollEncounter(DrawReader& in) {
    if (!in.reseed()) return std::nullopt;
    RolledEncounter e;
    auto group = in.value();
    if (!group) return std::nullopt;
    // The group must be known before the lives, because kind() looks at it to choose a slot's span
    // and base.
    e.group = static_cast<int>(roll(*group, 2, 1));
    for (std::size_t s = 0; s < 4; ++s) {
        auto r = in.value();
        if (!r) return std::nullopt;
        e.life[s] = roll(*r, static_cast<double>(e.kind(s).lifeSpan), static_cast<double>(e.kind(s).lifeBase));
    }
    auto exp = in.value();
    if (!exp) return std::nullopt;
    auto gold = in.value();
    if (!gold) return std::nullopt;
    e.exp = roll(*exp, 56, 146);
    e.gold = roll(*gold, 300, 104);
    return e;
}

// The first row is attack 1, the second attack 2. The hardest is the second row of case 3, with 15
// to 19.
std::optional<std::array<DamageRow, 2>> monsterRows(int slot, const std::string& attackCase) {
    using Rows = std::array<DamageRow, 2>;
    if (slot == 0 && attackCase == "1") return Rows{{{6, 1}, {5, 5}}};
    if (slot == 1 && attackCase == "1") return Rows{{{8, 1}, {8, 5}}};
    if (slot <= 1 && attackCase == "3") return Rows{{{6, 6}, {5, 15}}};
    if (slot == 2 && attackCase == "2") return Rows{{{7, 5}, {5, 10}}};
    if (slot == 3 && attackCase == "2") return Rows{{{5, 5}, {5, 10}}};
    return std::nullopt;
}

namespace {

// Slots 1 and 2 reseed first; then the target; on a case the slot knows the attack kind, and on a hit the damage.
// With `lenient`, values that are missing count as 0, for telling how many a run would take.
std::optional<MonsterRun> readRun(DrawReader& in, int slot, const std::string& attackCase, long long range,
                                  long long* reseeds = nullptr, long long* values = nullptr) {
    const bool lenient = reseeds && values;
    auto next = [&]() -> std::optional<double> {
        auto v = in.value();
        if (lenient) {
            ++*values;
            return v.value_or(0);
        }
        return v;
    };
    MonsterRun run{.slot = slot, .range = range};
    if (slot < 2) {
        bool ok = in.reseed();
        if (lenient) ++*reseeds;
        else if (!ok) return std::nullopt;
    }
    auto t = next();
    if (!t) return std::nullopt;
    // With range 2 a draw of 0.7 gives target 2; with range 1 the target is 1; a range of 3 can
    // give 3, which hits nobody and takes no damage draw.
    run.target = static_cast<int>(std::floor(*t * static_cast<double>(range))) + 1;
    auto rows = monsterRows(slot, attackCase);
    if (!rows) return run;
    auto k = next();
    if (!k) return std::nullopt;
    run.kind = static_cast<int>(std::floor(*k * 2 + 1));
    if (run.target != 1 && run.target != 2) return run;
    auto d = next();
    if (!d) return std::nullopt;
    const DamageRow& row = (*rows)[run.kind == 1 ? 0 : 1];
    run.damage = roll(*d, row.n, row.k);
    run.hit = true;
    return run;
}

// The outcome watcher's draws: the victory's reseed and item, then the replay's encounter.
bool readOutcome(DrawReader& in, const StepDrawers& d, StepRolls& into) {
    if (d.award) {
        if (!in.reseed()) return false;
        auto r = in.value();
        if (!r) return false;
        into.item = static_cast<int>(roll(*r, 3, 1));
    }
    if (d.replay) {
        into.replay = rollEncounter(in);
        if (!into.replay) return false;
    }
    return true;
}

// Every order of the step's drawers (the runtime's order of timers due together is its own), and every stopped
// monster that may not run at all.
struct Search {
    const std::vector<rt::Draw>& draws;
    const StepDrawers& d;
    std::vector<int> slots;  // must, then may
    std::vector<StepRolls> found;

    // Depth first: `used` has one bit per entry of slots and a last one for the outcome, and `at`
    // is the place in the draws where the next drawer starts. A branch counts only when no drawer
    // is left and no draw remains.
    void go(std::size_t at, unsigned used, const StepRolls& so) {
        if (found.size() >= 16) return;
        bool left = false;
        for (std::size_t i = 0; i <= slots.size(); ++i) {
            if (used & (1u << i)) continue;
            left = true;
            unsigned now = used | (1u << i);
            if (i == slots.size()) {
                DrawReader in(draws, at);
                StepRolls next = so;
                if (readOutcome(in, d, next)) go(in.at(), now, next);
                continue;
            }
            int slot = slots[i];
            if (i >= d.mustRun.size()) go(at, now, so);  // stopped before its tick
            for (long long range : d.ranges) {
                DrawReader in(draws, at);
                auto run = readRun(in, slot, d.cases[static_cast<std::size_t>(slot)], range);
                if (!run) continue;
                StepRolls next = so;
                next.runs.push_back(*run);
                go(in.at(), now, next);
            }
        }
        if (!left && at == draws.size()) found.push_back(so);
    }
};

}  // namespace

std::vector<StepRolls> readStep(const std::vector<rt::Draw>& draws, const StepDrawers& drawers) {
    Search s{draws, drawers, drawers.mustRun, {}};
    s.slots.insert(s.slots.end(), drawers.mayRun.begin(), drawers.mayRun.end());
    // With neither award nor replay the outcome's bit starts as used, so the search has no outcome
    // to place.
    unsigned used = drawers.award || drawers.replay ? 0u : 1u << s.slots.size();
    s.go(0, used, {});
    return s.found;
}

std::pair<long long, long long> expectedUse(const std::vector<rt::Draw>& draws, const StepDrawers& drawers) {
    long long reseeds = 0, values = 0;
    DrawReader in(draws);
    std::vector<int> slots = drawers.mustRun;
    std::sort(slots.begin(), slots.end());
    long long range = drawers.ranges.empty() ? 2 : drawers.ranges.front();
    // Counting goes on past the end of the draws: an absent target reads as 0 and so as target 1,
    // which counts the run's damage too if the slot knows the case.
    for (int slot : slots) readRun(in, slot, drawers.cases[static_cast<std::size_t>(slot)], range, &reseeds, &values);
    if (drawers.award) reseeds += 1, values += 1;
    if (drawers.replay) reseeds += 1, values += 7;
    return {reseeds, values};
}

}  // namespace valdoria::soak
