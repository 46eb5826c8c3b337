#pragma once
#include <functional>

#include "runtime/qt/gamepads.h"

class QWidget;

namespace valdoria::rt {
class Form;
}

namespace valdoria::qt {

class FormWindow;

// The controller's buttons laid over the game's keys: a button does what the key it stands for does in the window
// that has the keyboard, and takes the same way (the keyboard's map, the widgets' own keys), so that it reaches
// only what the key would. Two more: the shoulders aim at the previous or next target in the order of the number
// keys, skipping names not shown.
//
// Where the press goes: an open menu or list takes the d-pad, `a` (Enter) and `b` (Escape); a question takes `a`
// (its default answer, once the question's first moments have passed) and the d-pad's left and right (between its
// buttons), never `b`; otherwise the window with the keyboard, by what the button does there.
class PadInput {
public:
    // The window that has the keyboard now (null for none): where a press goes.
    std::function<QWidget*()> keyboardWindow;
    // `start` in the battle's windows.
    std::function<void()> pause;
    // `b` in a dialog that closes (the info window), as its close button.
    std::function<void(rt::Form&)> closeDialog;

    void press(PadButton button);

private:
    bool inPopup(PadButton button, QWidget& popup);
    bool inQuestion(PadButton button, QWidget& question);
    void inWindow(PadButton button, FormWindow& window);
    void aim(FormWindow& window, int step);
};

}  // namespace valdoria::qt
