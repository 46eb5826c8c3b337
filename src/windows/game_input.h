#pragma once
#include "runtime/input_map.h"

namespace valdoria {

// The game's inputs: the common ones, the title's choices, the battle's aims, the victory window's answer.
rt::InputMap gameInputMap();

}  // namespace valdoria
