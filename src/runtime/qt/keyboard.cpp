#include "runtime/qt/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/form.h"
#include "runtime/qt/form_window.h"
#include "runtime/runtime.h"

namespace valdoria::qt {

namespace {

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
const std::vector<WindowKeys>& gameKeys() {
    static const std::vector<WindowKeys> table{
        // The title: the arrows move over its choices, Enter or Space clicks the one highlighted.
        {{"frmBegin"},
         {{Qt::Key_Up, KeyDoes::PreviousChoice},
          {Qt::Key_Down, KeyDoes::NextChoice},
          {Qt::Key_Return, KeyDoes::ClickHighlighted},
          {Qt::Key_Enter, KeyDoes::ClickHighlighted},
          {Qt::Key_Space, KeyDoes::ClickHighlighted}},
         {"lblNew", "Label2", "lblBattle", "lblInfo", "lblEnd"}},
        // The battle: the four monsters and the party's two names by number, from the battle window or from the
        // command window, so that a whole turn can be played from the command window.
        {{"frmMain", "frmAttack"},
         {{Qt::Key_1, KeyDoes::Click, "frmMain.lblmon1N"},
          {Qt::Key_2, KeyDoes::Click, "frmMain.lblmon2N"},
          {Qt::Key_3, KeyDoes::Click, "frmMain.lblmon3N"},
          {Qt::Key_4, KeyDoes::Click, "frmMain.lblmon4N"},
          {Qt::Key_5, KeyDoes::Click, "frmMain.lblUserName"},
          {Qt::Key_6, KeyDoes::Click, "frmMain.lblallyname"}},
         {}},
        // The victory window: Enter or Space clicks it.
        {{"frmBattleWin"},
         {{Qt::Key_Return, KeyDoes::Click, "frmBattleWin"},
          {Qt::Key_Enter, KeyDoes::Click, "frmBattleWin"},
          {Qt::Key_Space, KeyDoes::Click, "frmBattleWin"}},
         {}},
    };
    return table;
}

// Moves the window's highlight `step` choices on from the one highlighted, round the ends, over the choices the
// player could click; from none, Next starts at the first and Previous at the last.
void moveHighlight(FormWindow& window, const WindowKeys& keys, int step) {
    std::vector<rt::Control*> choices;
    for (std::string_view name : keys.choices) {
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
void openMenu(QMenuBar& bar, QAction& menu) {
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
bool Keyboard::menuKey(FormWindow& window, const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool f10 = key.key() == Qt::Key_F10 && modifiers == Qt::NoModifier;
    const bool altLetter = modifiers == Qt::AltModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    if (!f10 && !altLetter) return false;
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
        if (f10 || QKeySequence::mnemonic(menu->text()) == QKeySequence(key.keyCombination())) {
            wanted = menu;
            break;
        }
    }
    if (!wanted) return false;
    if (!key.isAutoRepeat()) openMenu(*withBar->menuBar(), *wanted);
    return true;
}

// The battle's windows: the window the others belong to, and those.
static bool inBattle(const rt::Form& form) {
    if (!form.design().ownedBy.empty()) return true;
    const std::vector<rt::Form*>& forms = form.runtime().forms();
    return std::any_of(forms.begin(), forms.end(), [&](const rt::Form* f) { return f->design().ownedBy == form.name(); });
}

bool Keyboard::press(FormWindow& window, const QKeyEvent& key) {
    if (menuKey(window, key)) return true;
    // P or Pause, in any of the battle's windows, pauses the game or lets it go on.
    if ((key.key() == Qt::Key_P || key.key() == Qt::Key_Pause) &&
        (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && inBattle(window.form())) {
        if (pauseKey && !key.isAutoRepeat()) pauseKey();
        return true;
    }
    // The game's keys are plain keys (the keypad's count the same); with Ctrl, Alt or Meta they are someone else's.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const std::string& name = window.form().name();
    for (const WindowKeys& keys : gameKeys()) {
        if (std::find(keys.windows.begin(), keys.windows.end(), name) == keys.windows.end()) continue;
        for (const KeyUse& use : keys.keys) {
            if (use.key != key.key()) continue;
            // A click is one press: a key held down moves a highlight on, but clicks only once.
            bool clicks = use.does == KeyDoes::Click || use.does == KeyDoes::ClickHighlighted;
            if (clicks && key.isAutoRepeat()) return true;
            switch (use.does) {
                case KeyDoes::Click: clickTarget(window, use.target); break;
                case KeyDoes::PreviousChoice: moveHighlight(window, keys, -1); break;
                case KeyDoes::NextChoice: moveHighlight(window, keys, 1); break;
                case KeyDoes::ClickHighlighted:
                    if (rt::Control* chosen = window.highlighted()) {
                        if (window.events().controlClicked) window.events().controlClicked(*chosen);
                    } else {
                        moveHighlight(window, keys, 1);
                    }
                    break;
            }
            return true;
        }
    }
    return false;
}

}  // namespace valdoria::qt
