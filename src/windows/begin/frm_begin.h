#pragma once
#include <cstdint>

#include "battle/designs/begin_design.h"

namespace valdoria {

class Game;

// The title window's code: its load starts the pointer animation and the title music; the choices.
class FrmBegin : public BeginDesign {
public:
    FrmBegin(rt::Runtime& runtime, Game& game);
    void pointerTick();  // TimSelect

protected:
    void onLoad() override;

private:
    Game& game_;
    int16_t pointerFrame_ = 0;
};

}  // namespace valdoria
