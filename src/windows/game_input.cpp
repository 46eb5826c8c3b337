#include "windows/game_input.h"

namespace valdoria {

using rt::Action;
using rt::Button;
using rt::button;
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
                          {key(Key::Space), Action::ClickHighlighted},
                          {button(Button::DpUp), Action::PreviousChoice},
                          {button(Button::DpDown), Action::NextChoice},
                          {button(Button::A), Action::ClickHighlighted}},
             .choices = {"lblNew", "Label2", "lblBattle", "lblInfo", "lblEnd"}});
    // The info window: the controller's B closes it (Escape does, as in every dialog).
    map.add({.windows = {"frmInfo"}, .bindings = {{button(Button::B), Action::Close}}});
    // The battle: the four monsters and the party's two names by number, from the battle window or from the
    // command window, so that a whole turn can be played from the command window.
    map.add({.windows = {"frmMain", "frmAttack"},
             .bindings = {{key(Key::Digit1), Action::Aim, 1},
                          {key(Key::Digit2), Action::Aim, 2},
                          {key(Key::Digit3), Action::Aim, 3},
                          {key(Key::Digit4), Action::Aim, 4},
                          {key(Key::Digit5), Action::Aim, 5},
                          {key(Key::Digit6), Action::Aim, 6},
                          {button(Button::LeftShoulder), Action::AimPrevious},
                          {button(Button::RightShoulder), Action::AimNext}},
             .aims = {"frmMain.lblmon1N", "frmMain.lblmon2N", "frmMain.lblmon3N", "frmMain.lblmon4N",
                      "frmMain.lblUserName", "frmMain.lblallyname"},
             .aimed = {"frmMain.optmon1", "frmMain.optmon2", "frmMain.optmon3", "frmMain.optmon4", "frmMain.optzuser",
                       "frmMain.optzally"}});
    // The command window by the controller: up and down through the list's entries, left and right between the
    // lists, A uses the entry shown (the keys are the lists' own).
    map.add({.windows = {"frmAttack"},
             .bindings = {{button(Button::DpUp), Action::PreviousEntry},
                          {button(Button::DpDown), Action::NextEntry},
                          {button(Button::DpLeft), Action::PreviousList},
                          {button(Button::DpRight), Action::NextList},
                          {button(Button::A), Action::UseShown}}});
    // F2 or the controller's Y has a screen reader read the party's state aloud, from any of the battle's windows.
    map.add({.battleWindows = true,
             .bindings = {{key(Key::F2), Action::ReadParty}, {button(Button::Y), Action::ReadParty}}});
    // The victory window: Enter or Space clicks it.
    map.add({.windows = {"frmBattleWin"},
             .bindings = {{key(Key::Return), Action::Answer},
                          {key(Key::Enter), Action::Answer},
                          {key(Key::Space), Action::Answer},
                          {button(Button::A), Action::Answer}}});
    return map;
}

}  // namespace valdoria
