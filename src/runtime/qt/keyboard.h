#pragma once
#include <QKeySequence>
#include <QObject>
#include <functional>

#include "runtime/input_map.h"

class QKeyEvent;

namespace valdoria::rt {
class Form;
}

namespace valdoria::qt {

class FormWindow;

// The keyboard laid over the game's mouse: a key press becomes the action the game's input map (rt::InputMap) binds
// it to in the window with the keyboard. An action does exactly what a click on its control does and takes the same
// way (the window's input callbacks), so a control the player could not click (hidden, greyed, its window hidden or
// behind a modal window) ignores its key too. Nothing is highlighted until the player presses a key, so a player
// using the mouse sees no change. The menu bar's keys (F10, Alt and a menu's letter) work from every window that
// belongs to the window with the bar, as if that window had the keyboard.
class Keyboard : public QObject {
public:
    using QObject::QObject;

    // Takes the key presses of the window and of every widget in it, before the widget with the focus sees them.
    void watch(FormWindow& window);

    // How an input arrived: a key (whose own widget handles the lists' keys), or another source.
    struct Press {
        bool fromKeyboard = true;
        bool autoRepeat = false;
        QKeySequence menuLetter{};// with Action::Menus: the menu's access letter (none: the first menu)
    };
    // An input in `window` (the window with the keyboard): does what the game's map binds it to there; answers
    // whether it was used.
    bool handle(FormWindow& window, rt::Input input, const Press& press);
    // Does what the binding asks in `window`; answers whether the input was used.
    bool act(FormWindow& window, const rt::InputPlace& place, const rt::Binding& binding, const Press& press);

    // The window that shows a runtime window, while it is shown (null otherwise).
    std::function<FormWindow*(const rt::Form&)> windowOf;
    // The pause action, asked in one of the battle's windows.
    std::function<void()> pauseKey;
    // Full screen or the windows again, asked in any window.
    std::function<void()> fullScreenKey;
    // The party's state read aloud, for a screen reader.
    std::function<void()> readParty;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(FormWindow& window, const QKeyEvent& key);
    bool openMenu(FormWindow& window, const QKeySequence& letter, bool autoRepeat);
};

}  // namespace valdoria::qt
