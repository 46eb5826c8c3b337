#pragma once

namespace valdoria::rt {

class Form;

// The parts the game's windows play, as their designs tell them (FormDesign::ownedBy names the window a window
// belongs to). Written once, for every host.

// The battle window: the window another window's design says it belongs to.
bool ownsOthers(const Form& form);
// The battle's windows: the battle window and those that belong to it.
bool inBattle(const Form& form);

}  // namespace valdoria::rt
