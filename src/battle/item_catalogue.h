#pragma once
#include <array>
#include <string_view>

namespace valdoria {

// What an item does when used.
enum class ItemEffect {
    RestoreLife,   // raises the target's life, up to its maximum
    RestoreMagic,  // raises the target's MP, up to its maximum
    WakeAlly,      // brings the fallen ally back, whoever is targeted
};

// One item of the bag: its name as the bag lists it, what it does, and by how much for each party member.
struct Item {
    std::string_view name;
    ItemEffect effect;
    int userAmount;
    int allyAmount;  // for WakeAlly: the life the ally comes back with
};

inline constexpr Item kMendrel{"Mendrel", ItemEffect::RestoreLife, 100, 100};
inline constexpr Item kMindsalt{"Mindsalt", ItemEffect::RestoreMagic, 50, 100};
inline constexpr Item kWakeplume{"Wakeplume", ItemEffect::WakeAlly, 0, 25};

// Every item there is.
inline constexpr std::array<const Item*, 3> kItems{&kMendrel, &kMindsalt, &kWakeplume};

// The bag the command window fills when it first loads.
inline constexpr std::array<const Item*, 4> kStartingBag{&kMendrel, &kMendrel, &kMendrel, &kMindsalt};
// File > New Game adds the starting four again, after the items already held.
inline constexpr std::array<const Item*, 4> kNewGameRefill = kStartingBag;
// A victory's item, by the roll 1 .. 3.
inline constexpr std::array<const Item*, 3> kRewards{&kMendrel, &kMindsalt, &kWakeplume};

// The catalogued item of that name, or nothing: a bag entry may hold any text.
constexpr const Item* findItem(std::string_view name) {
    for (const Item* item : kItems)
        if (item->name == name) return item;
    return nullptr;
}

}  // namespace valdoria
