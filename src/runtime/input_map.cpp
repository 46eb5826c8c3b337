#include "runtime/input_map.h"

#include <algorithm>

#include "runtime/form.h"
#include "runtime/window_roles.h"

namespace valdoria::rt {

InputMap InputMap::common() {
    InputMap map;
    // F10, Alt with a menu's letter and the controller's Back, from every window that belongs to the window with the
    // bar.
    map.add({.bindings = {{key(Key::F10), Action::Menus},
                          {key(Key::AltLetter), Action::Menus},
                          {button(Button::Back), Action::Menus}}});
    // F11 and Alt+Enter, in every window: full screen, or the windows again.
    map.add({.bindings = {{key(Key::F11), Action::FullScreen}, {key(Key::AltEnter), Action::FullScreen}}});
    // P, Pause or the controller's Start, in any of the battle's windows.
    map.add({.battleWindows = true,
             .bindings = {{key(Key::P), Action::Pause},
                          {key(Key::Pause), Action::Pause},
                          {button(Button::Start), Action::Pause}}});
    // Tab and Shift+Tab go over the lists and Enter picks the entry a closed list shows: the lists' own keys.
    map.add({.bindings = {{key(Key::Tab), Action::NextList},
                          {key(Key::Backtab), Action::PreviousList},
                          {key(Key::Return), Action::UseShown},
                          {key(Key::Enter), Action::UseShown}}});
    return map;
}

// A window's own bindings come first, then those of the battle's windows, then those of every window.
InputMap::Found InputMap::find(const Form& window, Input input) const {
    auto named = [&](const InputPlace& place) {
        return std::find(place.windows.begin(), place.windows.end(), window.name()) != place.windows.end();
    };
    auto inPlace = [&](const InputPlace& place) -> Found {
        for (const Binding& binding : place.bindings) {
            if (binding.input == input) return {&place, &binding};
        }
        return {};
    };
    for (const InputPlace& place : places_) {
        if (named(place)) {
            if (Found found = inPlace(place)) return found;
        }
    }
    for (const InputPlace& place : places_) {
        if (place.battleWindows && inBattle(window)) {
            if (Found found = inPlace(place)) return found;
        }
    }
    for (const InputPlace& place : places_) {
        if (place.windows.empty() && !place.battleWindows) {
            if (Found found = inPlace(place)) return found;
        }
    }
    return {};
}

}  // namespace valdoria::rt
