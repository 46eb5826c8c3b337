#pragma once
#include <optional>
#include <string>
#include <vector>

namespace valdoria::rt {

class Control;
class Form;

// What a screen reader is told a drawn control is.
enum class ReadAs { Button, Text, Picture, ProgressBar, StatusBar };

// How a control reads at one moment: what it is, its name, and what a player can do with it.
struct ReadOut {
    ReadAs as = ReadAs::Text;
    std::string name{};
    std::string description{};
    bool available = true;    // false: shown greyed, it does nothing
    bool pressable = false;   // pressing it is a click on the control
    bool selectable = false;  // one of a group of which one is chosen (the party's target)
    bool selected = false;
    double value = 0;         // a progress bar's reading, from 0 to `maximum`
    double maximum = 0;
    int order = 0;            // its place when its window is read from top to bottom (lower first)
};

// The game's words for a screen reader. The desktop host asks it only while one runs: how each drawn control reads
// (asked at the moment the reader asks, from the game's state as it stands, loading nothing), and what happened
// that a player who cannot see the screen must hear.
class ScreenReaderView {
public:
    virtual ~ScreenReaderView() = default;
    // How the control reads now; nothing for one a reader passes over (a frame of a pointer, a background, a
    // cell behind the scenes, a damage number while none shows).
    virtual std::optional<ReadOut> readOut(const Control& control) = 0;
    // A name for a window's inside, where the window is about someone (the command window: whose turn it is).
    virtual std::string paneName(const Form& form) = 0;
    // What a player must hear that happened since the last call, in order; empty when nothing did.
    virtual std::vector<std::string> news() = 0;
    // The party's state read aloud on demand: life and magic of both members, and the target.
    virtual std::string partyState() = 0;
};

}  // namespace valdoria::rt
