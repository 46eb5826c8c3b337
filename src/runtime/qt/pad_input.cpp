#include "runtime/qt/pad_input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "runtime/qt/form_window.h"

namespace valdoria::qt {

namespace {

// A key's press and release, to the widget with the focus (or the window), through every filter on the way, as the
// window system delivers them.
void pressKey(QWidget& window, Qt::Key key) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QPointer<QWidget> alive = target;
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &down);
    if (!alive) return;
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(alive, &up);
}

}  // namespace

void PadInput::press(rt::Button button) {
    if (QWidget* popup = openPopup ? openPopup() : QApplication::activePopupWidget()) {
        inPopup(button, *popup);
        return;
    }
    QWidget* to = keyboardWindow ? keyboardWindow() : nullptr;
    if (!to) return;
    if (auto* question = qobject_cast<QMessageBox*>(to)) {
        inQuestion(button, *question);
        return;
    }
    if (auto* window = dynamic_cast<FormWindow*>(to); window && inWindow) inWindow(*window, button);
}

// An open menu or list: the d-pad moves in it, `a` takes the entry lit, `b` closes it.
bool PadInput::inPopup(rt::Button button, QWidget& popup) {
    using rt::Button;
    static const std::pair<Button, Qt::Key> keys[] = {
        {Button::DpUp, Qt::Key_Up},       {Button::DpDown, Qt::Key_Down}, {Button::DpLeft, Qt::Key_Left},
        {Button::DpRight, Qt::Key_Right}, {Button::A, Qt::Key_Return},    {Button::B, Qt::Key_Escape}};
    for (auto [pad, key] : keys) {
        if (pad == button) {
            pressKey(popup, key);
            return true;
        }
    }
    return false;
}

// A question: `a` gives the button lit (its default at first) as Enter does, once the question takes keys; left
// and right go between its buttons. `b` is no answer: a question about the game is answered on purpose.
bool PadInput::inQuestion(rt::Button button, QWidget& question) {
    switch (button) {
        case rt::Button::A: pressKey(question, Qt::Key_Return); return true;
        case rt::Button::DpLeft: pressKey(question, Qt::Key_Backtab); return true;
        case rt::Button::DpRight: pressKey(question, Qt::Key_Tab); return true;
        default: return false;
    }
}

}  // namespace valdoria::qt
