#pragma once
#include <cstdint>
#include <string>

namespace valdoria {

// One monster slot's record, kept by the modules beside the board: the monster's name and how wide the random
// part of each element's spell hit on it is. Written by RollEncounter, read by the spells.
struct MonsterSlot {
    std::string name;
    int16_t boltSpread = 0;
    int16_t fireSpread = 0;
    int16_t iceSpread = 0;
};

}  // namespace valdoria
