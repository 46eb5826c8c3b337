#pragma once
#include <functional>

#include "runtime/input_map.h"

class QWidget;

namespace valdoria::qt {

class FormWindow;

// Where a game controller's button goes. An open menu or list takes the d-pad, `a` (Enter) and `b` (Escape); a
// question takes `a` (its button lit, its default at first, once the question's first moments have passed) and the
// d-pad's left and right (between its buttons), never `b`. Otherwise the button is the game's input in the window
// with the keyboard: the game's input map says what it does there, as it does for the keys.
class PadInput {
public:
    // The menu or list open now (null for none).
    std::function<QWidget*()> openPopup;
    // The window that has the keyboard now (null for none).
    std::function<QWidget*()> keyboardWindow;
    // Does what the game's map binds the button to in a game window; whether it was used.
    std::function<bool(FormWindow&, rt::Button)> inWindow;

    void press(rt::Button button);

private:
    bool inPopup(rt::Button button, QWidget& popup);
    bool inQuestion(rt::Button button, QWidget& question);
};

}  // namespace valdoria::qt
