#include "windows/game_input.h"

namespace valdoria {

using rt::Action;
using rt::Key;
using rt::key;

rt::InputMap gameInputMap() {
    rt::InputMap map = rt::InputMap::common();
    // The title: the arrows move over its choices, Enter or Space clicks the one highlighted.
    map.add({.windows = {"frmBegin"},
             .bindings = {{key(Key::Up), Action::PreviousChoice},
                          {key(Key::Down), Action::NextChoice},
                          {key(Key::Return), Action::ClickHighlighted},
                          {key(Key::Enter), Action::ClickHighlighted},
                          {key(Key::Space), Action::ClickHighlighted}},
             .choices = {"lblNew", "Label2", "lblBattle", "lblInfo", "lblEnd"}});
    // The battle: the four monsters and the party's two names by number, from the battle window or from the
    // command window, so that a whole turn can be played from the command window.
    map.add({.windows = {"frmMain", "frmAttack"},
             .bindings = {{key(Key::Digit1), Action::Aim, 1},
                          {key(Key::Digit2), Action::Aim, 2},
                          {key(Key::Digit3), Action::Aim, 3},
                          {key(Key::Digit4), Action::Aim, 4},
                          {key(Key::Digit5), Action::Aim, 5},
                          {key(Key::Digit6), Action::Aim, 6}},
             .aims = {"frmMain.lblmon1N", "frmMain.lblmon2N", "frmMain.lblmon3N", "frmMain.lblmon4N",
                      "frmMain.lblUserName", "frmMain.lblallyname"}});
    // The victory window: Enter or Space clicks it.
    map.add({.windows = {"frmBattleWin"},
             .bindings = {{key(Key::Return), Action::Answer},
                          {key(Key::Enter), Action::Answer},
                          {key(Key::Space), Action::Answer}}});
    return map;
}

}  // namespace valdoria
