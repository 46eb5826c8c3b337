#pragma once
#include "battle/designs/attack_design.h"

namespace valdoria {

class Game;

// The command window's code: its load fills the lists, Timer1 names the member whose turn it is, and a pick in a
// list runs that list's action.
class FrmAttack : public AttackDesign {
public:
    FrmAttack(rt::Runtime& runtime, Game& game);
    void nameTick();  // Timer1

protected:
    void onLoad() override;
    void onCloseRequest() override;

private:
    Game& game_;
};

}  // namespace valdoria
