#pragma once
#include <QObject>
#include <string_view>
#include <vector>

#include "runtime/qt/form_window.h"

class QKeyEvent;

namespace valdoria::qt {

// What a key does in a window.
enum class KeyDoes {
    Click,             // clicks `target`: "FORM.CONTROL", or "FORM" for that window's background
    PreviousChoice,    // moves the highlight to the choice before, greyed ones skipped
    NextChoice,        // moves the highlight to the choice after, greyed ones skipped
    ClickHighlighted,  // clicks the highlighted choice (with none yet, highlights the first)
};

struct KeyUse {
    int key;  // Qt::Key
    KeyDoes does;
    std::string_view target = {};
};

// The keys of some of the game's windows.
struct WindowKeys {
    std::vector<std::string_view> windows;  // where the keys work: the window with the keyboard's focus
    std::vector<KeyUse> keys;
    std::vector<std::string_view> choices;  // the labels the highlight moves over, in order
};

// The game's keys, in one table.
const std::vector<WindowKeys>& gameKeys();

// The keyboard laid over the game's mouse. A key does exactly what a click on its control does and takes the same
// way (the window's input callbacks), so a control the player could not click (hidden, greyed, its window hidden
// or behind a modal window) ignores its key too. Nothing is highlighted until the player presses a key, so a
// player using the mouse sees no change.
class Keyboard : public QObject {
public:
    using QObject::QObject;

    // Takes the key presses of the window and of every widget in it, before the widget with the focus sees them.
    void watch(FormWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(FormWindow& window, const QKeyEvent& key);
};

}  // namespace valdoria::qt
