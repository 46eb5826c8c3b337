#pragma once
#include <QObject>

class QKeyEvent;

namespace valdoria::qt {

class FormWindow;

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
