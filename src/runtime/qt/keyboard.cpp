#include "runtime/qt/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/qt/form_window.h"
#include "runtime/runtime.h"

namespace valdoria::qt {

namespace {

// The keys the game has a use for, as Qt names them. Any other key is no game key.
std::optional<rt::Input> inputOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        return rt::key(rt::Key::AltLetter);
    }
    if (key.key() == Qt::Key_Backtab) return rt::key(rt::Key::Backtab);  // Shift+Tab comes with its Shift
    if (modifiers == Qt::AltModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        return rt::key(rt::Key::AltEnter);
    }
    // The game's keys are plain keys (the keypad's count the same); with Ctrl, Alt or Meta they are someone else's.
    if (modifiers != Qt::NoModifier) return std::nullopt;
    static const std::pair<int, rt::Key> keys[] = {
        {Qt::Key_Up, rt::Key::Up},         {Qt::Key_Down, rt::Key::Down},     {Qt::Key_Return, rt::Key::Return},
        {Qt::Key_Enter, rt::Key::Enter},   {Qt::Key_Space, rt::Key::Space},   {Qt::Key_Tab, rt::Key::Tab},
        {Qt::Key_1, rt::Key::Digit1},      {Qt::Key_2, rt::Key::Digit2},      {Qt::Key_3, rt::Key::Digit3},
        {Qt::Key_4, rt::Key::Digit4},      {Qt::Key_5, rt::Key::Digit5},      {Qt::Key_6, rt::Key::Digit6},
        {Qt::Key_P, rt::Key::P},           {Qt::Key_Pause, rt::Key::Pause},   {Qt::Key_F10, rt::Key::F10},
        {Qt::Key_F11, rt::Key::F11},
        {Qt::Key_F2, rt::Key::F2},
    };
    for (auto [qtKey, gameKey] : keys) {
        if (qtKey == key.key()) return rt::key(gameKey);
    }
    return std::nullopt;
}

// The key the keyboard would press for a list action asked by another source.
int listKeyFor(rt::Action action) {
    switch (action) {
        case rt::Action::NextList: return Qt::Key_Tab;
        case rt::Action::PreviousList: return Qt::Key_Backtab;
        case rt::Action::PreviousEntry: return Qt::Key_Up;
        case rt::Action::NextEntry: return Qt::Key_Down;
        default: return Qt::Key_Return;
    }
}

// The control "FORM.CONTROL" names, from the window's runtime.
rt::Control* controlNamed(const FormWindow& window, std::string_view target) {
    size_t dot = target.find('.');
    if (dot == std::string_view::npos) return nullptr;
    rt::Form* form = window.form().runtime().findForm(target.substr(0, dot));
    return form ? form->findControl(target.substr(dot + 1)) : nullptr;
}

// The aim `step` on from the one taken (from none: the first, or the last going back), round the ends, over the names
// shown; its place in the window's aims, or -1 for none.
int aimFrom(const FormWindow& window, const rt::InputPlace& place, int step) {
    const int n = static_cast<int>(std::min(place.aims.size(), place.aimed.size()));
    int from = step > 0 ? -1 : n;
    for (int i = 0; i < n; ++i) {
        auto* option = dynamic_cast<rt::OptionButton*>(controlNamed(window, place.aimed[static_cast<size_t>(i)]));
        if (option && option->props().value) from = i;
    }
    for (int k = 1; k <= n; ++k) {
        const int at = ((from + step * k) % n + n) % n;
        rt::Control* name = controlNamed(window, place.aims[static_cast<size_t>(at)]);
        if (name && name->box().visible && name->form().shown()) return at;
    }
    return -1;
}

// Moves the window's highlight `step` choices on from the one highlighted, round the ends, over the choices the
// player could click; from none, Next starts at the first and Previous at the last.
void moveHighlight(FormWindow& window, const rt::InputPlace& place, int step) {
    std::vector<rt::Control*> choices;
    for (const std::string& name : place.choices) {
        if (rt::Control* c = window.form().findControl(name)) choices.push_back(c);
    }
    int n = static_cast<int>(choices.size());
    auto at = std::find(choices.begin(), choices.end(), window.highlighted());
    int from = at != choices.end() ? static_cast<int>(at - choices.begin()) : step > 0 ? -1 : n;
    for (int i = 1; i <= n; ++i) {
        int k = ((from + step * i) % n + n) % n;
        if (choices[static_cast<size_t>(k)]->userCanReach()) {
            window.setHighlighted(choices[static_cast<size_t>(k)], kKeyFocus);
            return;
        }
    }
}

// A click on "FORM.CONTROL" or on the window "FORM", as the mouse's click on it arrives.
void clickTarget(FormWindow& window, std::string_view target) {
    size_t dot = target.find('.');
    rt::Form* form = window.form().runtime().findForm(target.substr(0, dot));
    if (!form) return;
    const WindowEvents& events = window.events();
    if (dot == std::string_view::npos) {
        if (events.formClicked) events.formClicked(*form);
        return;
    }
    if (rt::Control* control = form->findControl(target.substr(dot + 1)); control && events.controlClicked) {
        events.controlClicked(*control);
    }
}

// Opens a menu of the bar as its access key does: the menu drops down with its first usable entry lit, and the
// arrows and Enter work it. The window that has the keyboard keeps it for when the menu closes.
void dropMenu(QMenuBar& bar, QAction& menu) {
    bar.setActiveAction(&menu);
    QMenu* dropped = menu.menu();
    if (!dropped) return;
    for (QAction* entry : dropped->actions()) {
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
            dropped->setActiveAction(entry);
            return;
        }
    }
}

}  // namespace

void Keyboard::watch(FormWindow& window) {
    window.installEventFilter(this);
    for (QWidget* child : window.findChildren<QWidget*>()) child->installEventFilter(this);
}

bool Keyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* window = dynamic_cast<FormWindow*>(static_cast<QWidget*>(watched)->window());
    return window && press(*window, static_cast<QKeyEvent&>(*event));
}

// F10 opens the first menu of the bar, Alt and a menu's access letter that menu: in the window with the bar (where
// the bar itself knows the letters) and in the windows that belong to it.
bool Keyboard::openMenu(FormWindow& window, const QKeySequence& letter, bool autoRepeat) {
    FormWindow* withBar = &window;
    if (!window.menuBar()) {
        const std::string& owner = window.form().design().ownedBy;
        rt::Form* ownerForm = owner.empty() ? nullptr : window.form().runtime().findForm(owner);
        withBar = ownerForm && windowOf ? windowOf(*ownerForm) : nullptr;
    }
    if (!withBar || !withBar->menuBar() || !withBar->isVisible() || withBar->isMinimized()) return false;
    // A modal window in front (a question) keeps the menus out of reach, as it keeps their clicks.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) return false;
    QAction* wanted = nullptr;
    for (QAction* menu : withBar->menuBar()->actions()) {
        if (!menu->isVisible() || !menu->isEnabled() || menu->isSeparator()) continue;
        if (letter.isEmpty() || QKeySequence::mnemonic(menu->text()) == letter) {
            wanted = menu;
            break;
        }
    }
    if (!wanted) return false;
    if (!autoRepeat) dropMenu(*withBar->menuBar(), *wanted);
    return true;
}

bool Keyboard::press(FormWindow& window, const QKeyEvent& key) {
    std::optional<rt::Input> input = inputOf(key);
    if (!input) return false;
    Press press{.autoRepeat = key.isAutoRepeat()};
    if (input->code == static_cast<int>(rt::Key::AltLetter)) press.menuLetter = QKeySequence(key.keyCombination());
    return handle(window, *input, press);
}

bool Keyboard::handle(FormWindow& window, rt::Input input, const Press& press) {
    rt::InputMap::Found found = window.form().runtime().inputMap.find(window.form(), input);
    return found && act(window, *found.place, *found.binding, press);
}

bool Keyboard::act(FormWindow& window, const rt::InputPlace& place, const rt::Binding& binding, const Press& press) {
    using rt::Action;
    // A click is one press: an input held down moves a highlight on, but clicks only once.
    const Action action = binding.action;
    bool clicks = action == Action::Aim || action == Action::Answer || action == Action::ClickHighlighted;
    if (clicks && press.autoRepeat) return true;
    switch (action) {
        case Action::Menus: return openMenu(window, press.menuLetter, press.autoRepeat);
        case Action::Pause:
            if (pauseKey && !press.autoRepeat) pauseKey();
            return true;
        case Action::ReadParty:
            if (readParty && !press.autoRepeat) readParty();
            return true;
        case Action::Aim:
            if (binding.number >= 1 && binding.number <= static_cast<int>(place.aims.size())) {
                clickTarget(window, place.aims[static_cast<size_t>(binding.number - 1)]);
            }
            return true;
        case Action::AimPrevious:
        case Action::AimNext:
            if (press.autoRepeat) return true;
            if (int at = aimFrom(window, place, action == Action::AimNext ? 1 : -1); at >= 0) {
                clickTarget(window, place.aims[static_cast<size_t>(at)]);
            }
            return true;
        case Action::FullScreen:
            if (!press.autoRepeat && fullScreenKey) fullScreenKey();
            return true;
        case Action::Close:
            if (!press.autoRepeat && window.events().closeRequested) window.events().closeRequested(window.form());
            return true;
        case Action::Answer: clickTarget(window, window.form().name()); return true;
        case Action::PreviousChoice: moveHighlight(window, place, -1); return true;
        case Action::NextChoice: moveHighlight(window, place, 1); return true;
        case Action::ClickHighlighted:
            if (rt::Control* chosen = window.highlighted()) {
                if (window.events().controlClicked) window.events().controlClicked(*chosen);
            } else {
                moveHighlight(window, place, 1);
            }
            return true;
        case Action::NextList:
        case Action::PreviousList:
        case Action::UseShown:
        case Action::PreviousEntry:
        case Action::NextEntry:
            // The lists' own keys: Qt's focus chain and the list's Enter. Another source presses the same key.
            if (press.fromKeyboard) return false;
            // The window's own focus: the window system may not have given the window the keyboard yet (a window
            // that opened in the same moment), but the window knows which of its widgets takes it.
            if (QWidget* focused = window.focusWidget() ? window.focusWidget() : QApplication::focusWidget();
                focused && focused->window() == &window) {
                QKeyEvent down(QEvent::KeyPress, listKeyFor(action), Qt::NoModifier);
                QCoreApplication::sendEvent(focused, &down);
            }
            return true;
    }
    return false;
}

}  // namespace valdoria::qt
