#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace valdoria {

// The damage table a monster's attack uses. The board keeps it as the number of its case ("1", "2", "3") in the
// slot's attack-case cell; the monster's slot reads that cell back when it attacks.
enum class AttackCase : int16_t { Grisko = 1, Halberk = 2, Tuskodon = 3 };

// A damage roll Roll(n, k): k to k + n - 1.
struct DamageRoll {
    int n, k;
};

// The rolls of a monster's two attacks (the attack kind draws which one).
struct AttackRows {
    DamageRoll kind1, kind2;
};

// Everything a kind of monster brings to the slot it stands in. The same monster hits differently by slot (a
// Grisko in slot 2 rolls wider than in slot 1, a Halberk in slot 3 harder than in slot 4), so each kind keeps a
// row for every slot it may stand in; a slot with no row never attacks.
struct MonsterKind {
    const char* name;
    double lifeSpan, lifeBase;  // life = Roll(lifeSpan, lifeBase)
    int magicPoints;
    AttackCase attackCase;
    int magicCase;
    int picture;                // entry of the store's imgmonster array
    int16_t boltSpread, fireSpread, iceSpread;
    std::array<std::optional<AttackRows>, 4> slotRows;  // slot 1 to slot 4
};

// The grey wolf.
inline constexpr MonsterKind kGrisko{
    .name = "Grisko", .lifeSpan = 10, .lifeBase = 25, .magicPoints = 0, .attackCase = AttackCase::Grisko,
    .magicCase = 1, .picture = 5, .boltSpread = 50, .fireSpread = 50, .iceSpread = 50,
    .slotRows = {AttackRows{{6, 1}, {5, 5}}, AttackRows{{8, 1}, {8, 5}}, std::nullopt, std::nullopt}};

// The tusked beast.
inline constexpr MonsterKind kTuskodon{
    .name = "Tuskodon", .lifeSpan = 20, .lifeBase = 90, .magicPoints = 30, .attackCase = AttackCase::Tuskodon,
    .magicCase = 3, .picture = 1, .boltSpread = 50, .fireSpread = 75, .iceSpread = 25,
    .slotRows = {AttackRows{{6, 6}, {5, 15}}, AttackRows{{6, 6}, {5, 15}}, std::nullopt, std::nullopt}};

// The shield soldier.
inline constexpr MonsterKind kHalberk{
    .name = "Halberk", .lifeSpan = 20, .lifeBase = 35, .magicPoints = 0, .attackCase = AttackCase::Halberk,
    .magicCase = 2, .picture = 0, .boltSpread = 50, .fireSpread = 50, .iceSpread = 50,
    .slotRows = {std::nullopt, std::nullopt, AttackRows{{7, 5}, {5, 10}}, AttackRows{{5, 5}, {5, 10}}}};

// Every kind, in the order a slot compares the attack case it reads against theirs.
inline constexpr std::array<const MonsterKind*, 3> kMonsterKinds{&kGrisko, &kTuskodon, &kHalberk};

// The groups an encounter draws from, slot 1 to slot 4: two of the group's own kind in front, two soldiers behind.
inline constexpr std::array<std::array<const MonsterKind*, 4>, 2> kMonsterGroups{{
    {&kGrisko, &kGrisko, &kHalberk, &kHalberk},
    {&kTuskodon, &kTuskodon, &kHalberk, &kHalberk},
}};

namespace detail {

constexpr bool everyPlacedKindHasItsSlotRow() {
    for (const auto& group : kMonsterGroups)
        for (std::size_t slot = 0; slot < group.size(); ++slot)
            if (!group[slot]->slotRows[slot]) return false;
    return true;
}

constexpr bool everyGroupedKindIsListed() {
    for (const auto& group : kMonsterGroups)
        for (const MonsterKind* kind : group) {
            bool listed = false;
            // By name: the sanitizer builds cannot compare two objects' addresses at compile time.
            for (const MonsterKind* k : kMonsterKinds) listed = listed || std::string_view(k->name) == kind->name;
            if (!listed) return false;
        }
    return true;
}

constexpr bool attackCasesAreDistinct() {
    for (std::size_t i = 0; i < kMonsterKinds.size(); ++i)
        for (std::size_t j = i + 1; j < kMonsterKinds.size(); ++j)
            if (kMonsterKinds[i]->attackCase == kMonsterKinds[j]->attackCase) return false;
    return true;
}

}  // namespace detail

// A monster placed in a slot it has no attack row for would stand there and never attack.
static_assert(detail::everyPlacedKindHasItsSlotRow(), "a kind stands in a slot it has no attack row for");
static_assert(detail::everyGroupedKindIsListed(), "a group names a kind missing from kMonsterKinds");
static_assert(detail::attackCasesAreDistinct(), "two kinds share an attack case, so a slot cannot tell them apart");

}  // namespace valdoria
