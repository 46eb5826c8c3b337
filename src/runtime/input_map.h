#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace valdoria::rt {

class Form;

// What the player can ask of the game by a key (or, later, another input), whichever window it arrives in.
enum class Action {
    Aim,               // clicks the aim numbered `number` (1 to 6) of the window's set (a monster, a party member)
    PreviousChoice,    // moves the window's highlight to the choice before, greyed ones skipped
    NextChoice,        // moves the highlight to the choice after, greyed ones skipped
    ClickHighlighted,  // clicks the highlighted choice (with none yet, highlights the first)
    Answer,            // clicks the window itself (a window answered as a whole)
    NextList,          // the keyboard goes to the next list in use
    PreviousList,      // and to the one before
    UseShown,          // picks the entry the list with the keyboard shows
    Pause,             // pauses the game or lets it go on
    Menus,             // opens a menu of the bar (the first one, or the one whose access letter came with it)
    AimPrevious,       // clicks the aim before the one taken (see InputPlace::aimed), names not shown skipped
    AimNext,           // and the one after
    PreviousEntry,     // the list with the keyboard shows the entry before, without using it
    NextEntry,         // and the one after
    Close,             // closes the window, as its close button does
    FullScreen,        // the game in full screen, or in its windows again
    ReadParty,         // a screen reader reads the party's state aloud: life and magic of both, and the target
};

// Where an input comes from. A key's code is a Key, a game controller's button's a Button.
enum class InputSource { Key, Button };

// The keys the game has a use for, named apart from any window system.
enum class Key {
    Up, Down, Return, Enter, Space, Tab, Backtab,
    Digit1, Digit2, Digit3, Digit4, Digit5, Digit6,
    P, Pause, F2, F10,
    AltLetter,  // Alt with a letter: a menu's access key
    F11, AltEnter,
};

struct Input {
    InputSource source = InputSource::Key;
    int code = 0;
    bool operator==(const Input&) const = default;
};
constexpr Input key(Key k) { return {InputSource::Key, static_cast<int>(k)}; }

// A game controller's buttons, in the order of SDL's game-controller API (its names: "a", "back", "dpup").
enum class Button {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpUp, DpDown, DpLeft, DpRight,
};
constexpr Input button(Button b) { return {InputSource::Button, static_cast<int>(b)}; }

// One input and what it does.
struct Binding {
    Input input;
    Action action;
    int number = 0;  // the aim's number, for Action::Aim
};

// The inputs of some windows.
struct InputPlace {
    // Where the bindings work: the window with the keyboard's focus is one of these; empty, every window.
    std::vector<std::string> windows{};
    // Also (or instead) in the battle's windows (window_roles.h).
    bool battleWindows = false;
    std::vector<Binding> bindings{};
    std::vector<std::string> choices{};  // the labels the highlight moves over, in order
    std::vector<std::string> aims{};     // "FORM.CONTROL" (or "FORM") the aims 1, 2, ... click
    // "FORM.CONTROL" of the option each aim's click selects: the one selected tells the aim taken, which the
    // previous and next aims go on from.
    std::vector<std::string> aimed{};
};

// Inputs to the game's actions, by the places they work in. A window's own places are looked at first, then the
// battle's windows', then those of every window; within each, in order. The first binding of the input wins.
class InputMap {
public:
    // What every game of windows has: the pause in the battle's windows, the menus, the lists' own keys.
    static InputMap common();
    void add(InputPlace place) { places_.push_back(std::move(place)); }
    const std::vector<InputPlace>& places() const { return places_; }

    struct Found {
        const InputPlace* place = nullptr;
        const Binding* binding = nullptr;
        explicit operator bool() const { return binding != nullptr; }
    };
    Found find(const Form& window, Input input) const;

private:
    std::vector<InputPlace> places_;
};

}  // namespace valdoria::rt
