#include "runtime/qt/pad_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <string_view>
#include <vector>

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/qt/form_window.h"
#include "runtime/runtime.h"

namespace valdoria::qt {

namespace {

enum class PadDoes {
    Key,          // presses `key`, as the keyboard would in that window
    AimPrevious,  // aims at the target before the one aimed at, in the order of the number keys
    AimNext,      // the one after
    CloseDialog,  // closes the dialog, as its close button (and Escape) do
};

struct PadUse {
    PadButton button;
    PadDoes does;
    Qt::Key key = Qt::Key_unknown;
};

struct WindowPad {
    std::vector<std::string_view> windows;  // where the buttons work: the window with the keyboard
    std::vector<PadUse> uses;
};

// The controller's buttons, by window, beside the keys they stand for.
const std::vector<WindowPad>& padMap() {
    static const std::vector<WindowPad> table{
        // The title: the d-pad moves over its choices, `a` chooses.
        {{"frmBegin"},
         {{PadButton::DpUp, PadDoes::Key, Qt::Key_Up},
          {PadButton::DpDown, PadDoes::Key, Qt::Key_Down},
          {PadButton::A, PadDoes::Key, Qt::Key_Return}}},
        {{"frmInfo"}, {{PadButton::B, PadDoes::CloseDialog}}},
        // The battle: `start` pauses, `back` opens the battle window's menus, the shoulders go over the targets.
        {{"frmMain", "frmAttack", "frmBattleWin"},
         {{PadButton::Start, PadDoes::Key, Qt::Key_P}, {PadButton::Back, PadDoes::Key, Qt::Key_F10}}},
        {{"frmMain", "frmAttack"},
         {{PadButton::LeftShoulder, PadDoes::AimPrevious}, {PadButton::RightShoulder, PadDoes::AimNext}}},
        // The command window: up and down go through the list's entries, left and right between the lists, `a`
        // uses the entry shown.
        {{"frmAttack"},
         {{PadButton::DpUp, PadDoes::Key, Qt::Key_Up},
          {PadButton::DpDown, PadDoes::Key, Qt::Key_Down},
          {PadButton::DpLeft, PadDoes::Key, Qt::Key_Backtab},
          {PadButton::DpRight, PadDoes::Key, Qt::Key_Tab},
          {PadButton::A, PadDoes::Key, Qt::Key_Return}}},
        {{"frmBattleWin"}, {{PadButton::A, PadDoes::Key, Qt::Key_Return}}},
    };
    return table;
}

// The targets the number keys 1 to 6 aim at, in that order: each name, and the choice its click makes.
struct Target {
    std::string_view name;
    std::string_view choice;
};
constexpr Target kTargets[] = {{"lblmon1N", "optmon1"}, {"lblmon2N", "optmon2"},       {"lblmon3N", "optmon3"},
                               {"lblmon4N", "optmon4"}, {"lblUserName", "optzuser"}, {"lblallyname", "optzally"}};
constexpr std::string_view kTargetsWindow = "frmMain";

// A key's press and release, delivered as the window system delivers them: to the widget with the focus (or the
// window), through every filter on the way.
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

void PadInput::press(PadButton button) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        inPopup(button, *popup);
        return;
    }
    QWidget* to = keyboardWindow ? keyboardWindow() : nullptr;
    if (!to) return;
    if (auto* question = qobject_cast<QMessageBox*>(to)) {
        inQuestion(button, *question);
        return;
    }
    if (auto* window = dynamic_cast<FormWindow*>(to)) inWindow(button, *window);
}

// An open menu or list: the d-pad moves in it, `a` takes the entry lit, `b` closes it.
bool PadInput::inPopup(PadButton button, QWidget& popup) {
    static const std::pair<PadButton, Qt::Key> keys[] = {
        {PadButton::DpUp, Qt::Key_Up},       {PadButton::DpDown, Qt::Key_Down}, {PadButton::DpLeft, Qt::Key_Left},
        {PadButton::DpRight, Qt::Key_Right}, {PadButton::A, Qt::Key_Return},    {PadButton::B, Qt::Key_Escape}};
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
bool PadInput::inQuestion(PadButton button, QWidget& question) {
    switch (button) {
        case PadButton::A: pressKey(question, Qt::Key_Return); return true;
        case PadButton::DpLeft: pressKey(question, Qt::Key_Backtab); return true;
        case PadButton::DpRight: pressKey(question, Qt::Key_Tab); return true;
        default: return false;
    }
}

void PadInput::inWindow(PadButton button, FormWindow& window) {
    const std::string& name = window.form().name();
    for (const WindowPad& entry : padMap()) {
        if (std::find(entry.windows.begin(), entry.windows.end(), name) == entry.windows.end()) continue;
        for (const PadUse& use : entry.uses) {
            if (use.button != button) continue;
            switch (use.does) {
                case PadDoes::Key: pressKey(window, use.key); break;
                case PadDoes::AimPrevious: aim(window, -1); break;
                case PadDoes::AimNext: aim(window, 1); break;
                case PadDoes::CloseDialog:
                    if (closeDialog) closeDialog(window.form());
                    break;
            }
            return;
        }
    }
}

// Aims `step` targets on from the one aimed at (from none: the first, or the last going back), round the ends,
// over the names shown, as a click on that name does.
void PadInput::aim(FormWindow& window, int step) {
    rt::Form* battle = window.form().runtime().findForm(kTargetsWindow);
    if (!battle) return;
    constexpr int n = static_cast<int>(std::size(kTargets));
    int from = step > 0 ? -1 : n;
    for (int i = 0; i < n; ++i) {
        auto* choice = dynamic_cast<rt::OptionButton*>(battle->findControl(kTargets[i].choice));
        if (choice && choice->props().value) from = i;
    }
    for (int k = 1; k <= n; ++k) {
        const Target& target = kTargets[((from + step * k) % n + n) % n];
        rt::Control* label = battle->findControl(target.name);
        if (!label || !label->box().visible) continue;
        if (window.events().controlClicked) window.events().controlClicked(*label);
        return;
    }
}

}  // namespace valdoria::qt
