#include "runtime/qt/desktop_host.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include <QTime>
#include <algorithm>
#include <utility>

#include "runtime/data_folder.h"
#include "runtime/form.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/input_guard.h"
#include "runtime/qt/placement.h"
#include "runtime/qt/x11_window.h"

namespace valdoria::qt {

namespace {

// The first control of the window's design that takes the keyboard and is in use (shown, not greyed, not an empty
// list); none in a window that is answered as a whole (the victory window).
QWidget* firstControlInUse(FormWindow& window) {
    for (rt::Control* control : window.form().controls()) {
        QWidget* widget = window.widgetOf(*control);
        if (!widget || !widget->isVisibleTo(&window) || !widget->isEnabledTo(&window) ||
            !(widget->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        if (auto* list = qobject_cast<QComboBox*>(widget); list && list->count() == 0) continue;
        return widget;
    }
    return nullptr;
}

// A window with the window manager's frame around it; a window with no frame is its inside, which Qt knows
// without asking the X server.
QRect withFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && !x11::framed(*handle) ? window.geometry() : window.frameGeometry();
}

// The shortest interval a timer runs at on the desktop, like the timer resolution of common desktop systems:
// a 1 ms timer then wakes the program about 60 times a second instead of a thousand.
constexpr int kTimerFloorMs = 16;
// The gauges' period, the grid of the host's timer coalescing (as desktop systems coalesce timers): every timer,
// whatever its phase, runs on the next grid point at or after its due time, so that the program wakes once a grid
// point at most; a shorter timer runs there right after the gauge tick it meets (between gauge ticks it would
// change nothing visible). A tick runs at most one period late and a longer timer keeps its own cadence.
constexpr int kCoalesceMs = 60;
constexpr int kLargestScale = 16;
// How long a window stays hidden before it gives back its native window, backing store and background: until
// the event that hid it is done (it may be that window's own event).
constexpr int kReleaseHiddenMs = 0;
// How long after handing the keyboard on the game looks whether the window manager has taken it elsewhere.
constexpr int kKeyboardSettleMs = 250;

bool offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
bool wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// "Paused" over the battle window's inside while the game is paused: the field dimmed, the word in the middle in
// the game's bold face, white with a dark outline so that it reads over any picture. It takes the clicks meant
// for what lies below, which wait with the game.
class PausedCover : public QWidget {
public:
    PausedCover(QWidget* inside, int scale) : QWidget(inside), scale_(scale) { setObjectName(QStringLiteral("paused")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
        QFont font = gameFont({"MS Sans Serif", 20, true}, scale_);
        QPainterPath text;
        const QString word = QStringLiteral("Paused");
        QFontMetrics metrics(font);
        QPointF at(width() / 2.0 - metrics.horizontalAdvance(word) / 2.0,
                   height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2.0);
        text.addText(at, font, word);
        p.setRenderHint(QPainter::Antialiasing);
        p.strokePath(text, QPen(QColor(0, 0, 0x40), 3.0 * scale_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(text, QColor(0xFF, 0xFF, 0xFF));
    }
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    int scale_;
};

}  // namespace

int chooseScale(QSize available) {
    int byWidth = available.width() / kBattleWindowPixels.width();
    int byHeight = available.height() / kBattleWindowPixels.height();
    return std::clamp(std::min(byWidth, byHeight), 1, kLargestScale);
}

DesktopHost::DesktopHost(Clock clock) : clockKind_(clock) {
    clock_.start();
    dueTimer_.setSingleShot(true);
    dueTimer_.setTimerType(Qt::PreciseTimer);
    connect(&dueTimer_, &QTimer::timeout, this, [this] { clockDue(); });
    releaseTimer_.setSingleShot(true);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        // A window that belongs to another (the command window, the victory window) keeps its native window: it
        // comes back within the battle, at each turn, and making it again would cost more than keeping it. So does
        // a window made ahead of its first opening.
        for (auto& [form, window] : windows_) {
            bool belongsToAnother = !form->design().ownedBy.empty() || form->owner();
            if (window && !window->isVisible() && !prepared_.contains(window.data()) && !belongsToAnother) {
                window->releaseScreenMemory();
            }
        }
    });

    bool given = false;
    int scale = qEnvironmentVariableIntValue("VALDORIA_SCALE", &given);
    if (given && scale >= 1) {
        scale_ = std::min(scale, kLargestScale);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        scale_ = chooseScale(screen->availableGeometry().size());
    }
    watchScreens();
    // Windows come and go as the game shows and hides them; only the end of the program ends the loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    keyboard_.windowOf = [this](const rt::Form& form) -> FormWindow* {
        FormWindow* window = windowOf(form);
        return window && window->isVisible() ? window : nullptr;
    };
    keyboard_.pauseKey = [this] { setPaused(!paused_); };
    x11::followUserInput();
    if (clockKind_ == Clock::Real) watchGamepads();
}

void DesktopHost::setScale(int scale) { scale_ = std::clamp(scale, 1, kLargestScale); }

DesktopHost::~DesktopHost() {
    for (auto& [form, window] : windows_) delete window.data();
}

void DesktopHost::attach(rt::Runtime& runtime) {
    runtime_ = &runtime;
    // On the virtual clock the console's scheduler runs every timer at its exact interval, as headless.
    if (clockKind_ == Clock::Real) {
        runtime.setMinInterval(kTimerFloorMs);
        runtime.setCoalesceWindow(kCoalesceMs);
    }
}

void DesktopHost::advance(int64_t ms) {
    if (!runtime_ || clockKind_ != Clock::Virtual) return;
    if (paused_) {
        // The game's clock stands still: no timer runs, and each keeps the time it had left.
        QCoreApplication::processEvents();
        return;
    }
    int64_t target = virtualNow_ + ms;
    while (!runtime_->ended()) {
        auto due = runtime_->nextDue();
        if (!due || *due > target) break;
        virtualNow_ = *due;
        run([this, at = *due] { runtime_->runDueTimers(at); });
        QCoreApplication::processEvents();
    }
    if (!runtime_->ended()) virtualNow_ = target;
}

void DesktopHost::run(const std::function<void()>& event) {
    if (!runtime_) return;
    runtime_->dispatch(event);
    sync();
}

void DesktopHost::sync() {
    if (!runtime_) return;
    if (runtime_->ended()) {
        endProgram();
        return;
    }
    learnFrameMargins();
    QPointer<QWidget> focused = QApplication::focusWidget();
    for (rt::Form* form : runtime_->takeChangedForms()) syncWindow(*form);
    for (rt::Control* control : runtime_->takeChangedControls()) {
        FormWindow* window = windowOf(control->form());
        if (window && window->loadSequence() == control->form().loadSequence()) window->syncControl(*control);
    }
    // The control with the keyboard went out of use (the command window's lists change hands when the other member's
    // turn comes): the keyboard goes to the window's first control in use, not to whatever lies next.
    if (auto* window = focused ? dynamic_cast<FormWindow*>(focused->window()) : nullptr;
        window && window->isVisible() && !QApplication::activePopupWidget() &&
        (!focused->isVisibleTo(window) || !focused->isEnabledTo(window))) {
        focusFirstControl(*window);
    }
    // A window that opened takes the keyboard now that its controls show what the game set with the showing.
    bool keyboardTaken = false;
    for (QPointer<FormWindow>& window : std::exchange(opened_, {})) {
        if (window && window->isVisible()) {
            focusOnOpen(*window);
            keyboardTaken = true;
        }
    }
    // The window with the keyboard went and no open command window could take it at once (it opened later).
    if (std::exchange(keyboardGone_, false) && !keyboardTaken && !QApplication::activePopupWidget()) {
        if (FormWindow* next = shownOwnedWindow(nullptr, true)) focusOnOpen(*next);
    }
    for (ModalLoop& modal : modalLoops_) {
        if (!modal.form->shown()) modal.loop->quit();
    }
    armClock();
}

void DesktopHost::syncWindow(rt::Form& form) {
    FormWindow* window = windowOf(form);
    if (window && (!form.loaded() || window->loadSequence() != form.loadSequence())) {
        // Unloaded, or unloaded and loaded again: the old widgets show a state that is gone.
        if (window->isVisible() && window->isActiveWindow()) handKeyboardOnFrom(window);
        dropWindow(form);
        window = nullptr;
    }
    if (!form.shown()) {
        if (window && window->isVisible()) {
            rememberScreenOf(*window);
            if (window->isActiveWindow()) handKeyboardOnFrom(window);
            window->hide();
            releaseTimer_.start(kReleaseHiddenMs);
        } else if (!window && form.loaded() && !wayland()) {
            // Loaded hidden to be shown soon (the command window, loaded with the battle window): its widgets and
            // native window are made now, so that opening it later only maps it. Making a native window asks
            // the X server several questions, each a wait, and the opening comes in the middle of a battle.
            window = createWindow(form);
            window->winId();
            prepared_.insert(window);
            placeAhead(*window);
        }
        return;
    }
    bool fresh = !window || prepared_.remove(window);
    if (!window) window = createWindow(form);
    else window->syncForm();
    keepWithOwner(*window);
    if (!window->isVisible()) {
        if (form.isModal()) {
            window->setWindowModality(Qt::ApplicationModal);
            // A dialog with a close button closes on Escape too, as dialogs do on the desktop.
            if (form.design().controlBox && !window->findChild<QShortcut*>(QStringLiteral("escape"))) {
                auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
                escape->setObjectName(QStringLiteral("escape"));
                connect(escape, &QShortcut::activated, this, [this, &form] { closeRequested(form); });
            }
        }
        // A window that belongs to another opens beside its owner wherever the owner is now, at each opening.
        if (fresh || ownerWindowOf(form)) placeWindow(*window);
        // It is to take the keyboard: the window manager is told it comes from the player's last input. Unless the
        // player is answering a window that waits for them (the victory window), which keeps the keyboard: the
        // command window of a turn that comes after a victory opens behind it.
        // Whether or not the window system has given it the keyboard yet: the victory window and the ally's turn
        // may open in two syncs a few milliseconds apart.
        FormWindow* keeper = shownOwnedWindow(window, false);
        window->setAttribute(Qt::WA_ShowWithoutActivating, keeper != nullptr);
        window->winId();
        // Qt's window reads the widget's attribute only when it is made, and the command window is made ahead.
        window->windowHandle()->setProperty("_q_showWithoutActivating", keeper != nullptr);
        if (!keeper) x11::stampUserTime(*window->windowHandle());
        else x11::forgetUserTime(*window->windowHandle());
        window->show();
        x11::watchMapping(*window->windowHandle());
        for (FormWindow* made : std::as_const(prepared_)) placeAhead(*made);
        if (keeper) {
            // The offscreen platform activates every window it shows.
            if (offscreen()) keeper->activateWindow();
        } else {
            if (!offscreen()) window->raise();  // the offscreen platform has no stacking to change
            opened_.push_back(window);
        }
    } else {
        bringBack(*window);
    }
}

FormWindow* DesktopHost::ownerWindowOf(const rt::Form& form) const {
    const std::string& owner = form.design().ownedBy;
    rt::Form* ownerForm = owner.empty() || !runtime_ ? form.owner() : runtime_->findForm(owner);
    FormWindow* window = ownerForm && ownerForm != &form ? windowOf(*ownerForm) : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

// A window that belongs to another is transient for it: the window manager keeps it above its owner (a click on
// the owner never hides it) and on the owner's screen. Only the native windows are tied, not the widgets, so that
// each can be dropped on its own when the game unloads it.
void DesktopHost::keepWithOwner(FormWindow& window) {
    FormWindow* owner = ownerWindowOf(window.form());
    if (!owner || !owner->windowHandle()) return;
    // X11 window managers learn the owner only of a dialog or tool window (Qt writes WM_TRANSIENT_FOR for those
    // alone): a plain window with an owner (the victory and info windows) becomes a dialog, its frame unchanged.
    if (window.windowType() == Qt::Window && !window.isVisible()) {
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    window.winId();
    if (window.windowHandle()->transientParent() != owner->windowHandle()) {
        window.windowHandle()->setTransientParent(owner->windowHandle());
    }
}

// A window takes the keyboard when it opens (hidden -> shown): the window is activated and its first control
// that takes the focus gets it, so that its lists can be worked with the keys at once. Showing it again while it
// is shown (the turn's tick repeats it) goes through bringBack(), which never moves the focus.
void DesktopHost::focusOnOpen(FormWindow& window) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // A menu or list the player has open keeps the keyboard; the window opens behind it and takes the keyboard
        // when it closes.
        focusAfterPopup_.push_back(&window);
        popup->installEventFilter(this);
        return;
    }
    if (window.windowHandle()) x11::stampUserTime(*window.windowHandle());
    if (!window.windowHandle() || !x11::activateWithoutManager(*window.windowHandle())) window.activateWindow();
    focusFirstControl(window);
}

// The first control in use gets the keyboard, with its focus frame drawn at once so that the player sees where the
// keys go.
bool DesktopHost::focusFirstControl(FormWindow& window) {
    QWidget* widget = firstControlInUse(window);
    if (!widget) return false;
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::ActiveWindowFocusReason);
    return true;
}

FormWindow* DesktopHost::shownOwnedWindow(const QWidget* besides, bool withListInUse) const {
    for (auto& [form, window] : windows_) {
        if (window && window != besides && window->isVisible() && !form->design().ownedBy.empty() &&
            (firstControlInUse(*window) != nullptr) == withListInUse) {
            return window;
        }
    }
    return nullptr;
}

// The window with the keyboard goes (the victory window or the question answered): the keyboard goes to the command
// window where it is open, not wherever the window manager puts it (mutter gives it to the owner). It is asked for
// before the going window is unmapped: once the window manager has given the keyboard away itself, it refuses the
// game's request as older than its own choice.
void DesktopHost::handKeyboardOnFrom(const QWidget* going) {
    if (QApplication::activePopupWidget()) return;
    FormWindow* next = shownOwnedWindow(going, true);
    if (!next) {
        keyboardGone_ = true;
        return;
    }
    focusOnOpen(*next);
    // Some window managers (xfwm4) give the keyboard to the owner once the going window is unmapped, whatever the
    // game asked: the game then moves it from the owner to the command window itself, as a program may between its
    // own windows.
    QTimer::singleShot(kKeyboardSettleMs, this, [this, next = QPointer<FormWindow>(next)] {
        if (!next || !next->isVisible() || next->isActiveWindow() || QApplication::activePopupWidget() ||
            QApplication::activeWindow() != ownerWindowOf(next->form())) {
            return;
        }
        x11::moveFocusTo(*next->windowHandle());
        focusOnOpen(*next);
    });
}

bool DesktopHost::ownsOthers(const rt::Form& form) const {
    if (!runtime_) return false;
    return std::any_of(runtime_->forms().begin(), runtime_->forms().end(),
                       [&](const rt::Form* other) { return other->design().ownedBy == form.name(); });
}

void DesktopHost::setPaused(bool paused) {
    if (paused == paused_ || !runtime_ || runtime_->ended()) return;
    if (paused) {
        pausedAt_ = clock_.elapsed();
    } else {
        pausedTotal_ += clock_.elapsed() - pausedAt_;
        pausedByMinimise_ = false;
    }
    paused_ = paused;
    runtime_->holdMusic(paused);  // the music stands with the game and goes on where it stood
    showPaused();
    armClock();
}

void DesktopHost::showPaused() {
    if (!paused_) {
        delete pausedCover_.data();
        return;
    }
    FormWindow* main = nullptr;
    for (auto& [form, window] : windows_) {
        if (window && window->isVisible() && ownsOthers(*form)) main = window;
    }
    if (!main) return;
    if (!pausedCover_ || pausedCover_->parentWidget() != main->inside()) {
        delete pausedCover_.data();
        pausedCover_ = new PausedCover(main->inside(), main->scale());
    }
    pausedCover_->setGeometry(main->inside()->rect());
    pausedCover_->raise();
    pausedCover_->show();
}

bool DesktopHost::eventFilter(QObject* watched, QEvent* event) {
    if (auto* window = dynamic_cast<FormWindow*>(watched)) {
        if (event->type() == QEvent::WindowStateChange) pauseWithBattleWindow(*window);
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowStateChange) {
            keepOwnedWindowsReachable(*window, event);
        }
    } else if (event->type() == QEvent::Hide && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->windowType() == Qt::Popup) {
        watched->removeEventFilter(this);
        // The popup has closed (a menu's choice has run by now): the windows that opened behind it take the keyboard.
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activePopupWidget()) return;
            for (QPointer<FormWindow>& window : std::exchange(focusAfterPopup_, {})) {
                if (window && window->isVisible()) focusOnOpen(*window);
            }
        });
    }
    return false;
}

// The battle window minimised pauses the game; back on the screen, a pause that began so ends. A window over it
// that the game shows (a turn that waits) minimised, alone or with the battle window (window managers take a
// window's owner along), is a slip of the hand: the game goes on and the turn brings it back.
void DesktopHost::pauseWithBattleWindow(FormWindow& shown) {
    FormWindow* window = &shown;
    if (ownsOthers(window->form())) {
        bool overItMinimised = std::any_of(windows_.begin(), windows_.end(), [&](const auto& other) {
            return other.second && other.second->isVisible() && other.second->isMinimized() &&
                   ownerWindowOf(*other.first) == window;
        });
        if (window->isMinimized() && !paused_ && !overItMinimised) {
            setPaused(true);
            pausedByMinimise_ = true;
        } else if (!window->isMinimized() && pausedByMinimise_) {
            setPaused(false);
        }
    } else if (window->isMinimized() && pausedByMinimise_ && ownerWindowOf(window->form())) {
        setPaused(false);
    }
}

// The game shows a window that is shown already: whatever the user or the window manager did with it, it comes
// back, not minimised and above its owner, without taking the keyboard from the window that has it.
void DesktopHost::bringBack(FormWindow& window) {
    if (!(window.windowState() & Qt::WindowMinimized)) return;
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    if (!offscreen()) window.raise();
}

// A minimised window that belongs to another comes back when the player goes back to its owner, so that the
// victory window, which the game shows only once, cannot stay lost behind an empty battle field.
void DesktopHost::bringBackOwnedBy(FormWindow& owner) {
    for (auto& [form, window] : windows_) {
        if (window && window != &owner && window->isVisible() && (window->windowState() & Qt::WindowMinimized) &&
            ownerWindowOf(*form) == &owner) {
            bringBack(*window);
        }
    }
}

// A game window activated or restored: its owned windows come back (see bringBackOwnedBy), and under Wayland an
// owned window the compositor minimised is mapped anew.
void DesktopHost::keepOwnedWindowsReachable(FormWindow& activated, QEvent* event) {
    FormWindow* window = &activated;
    if (event->type() == QEvent::WindowActivate) rememberScreenOf(*window);
    if ((window->windowState() & Qt::WindowMinimized) && wayland() && ownerWindowOf(window->form())) {
        // A Wayland client cannot bring back a window the compositor minimised (a title bar Qt draws itself offers
        // minimise whatever the window asks): a window that belongs to another is mapped anew at once instead, so
        // that no turn waits on a window the player cannot reach.
        QMetaObject::invokeMethod(
            this,
            [window = QPointer<FormWindow>(window)] {
                if (!window || !window->isVisible()) return;
                window->hide();
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->show();
            },
            Qt::QueuedConnection);
        return;
    }
    if (!(window->windowState() & Qt::WindowMinimized)) {
        // After Qt's own handling of the event: a window's state is not changed from inside its change.
        QMetaObject::invokeMethod(
            this, [this, owner = QPointer<FormWindow>(window)] { if (owner) bringBackOwnedBy(*owner); },
            Qt::QueuedConnection);
    }
}

namespace {

QMargins marginsAround(const QRect& inside, const QRect& frame) {
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

}  // namespace

QMargins DesktopHost::frameMarginsOf(FormWindow& window) {
    const rt::Border border = window.form().design().border;
    if (border == rt::Border::None) return {};
    window.winId();
    if (QRect frame = withFrame(window); frame != window.geometry()) return marginsAround(window.geometry(), frame);
    auto known = frames_.find(static_cast<int>(border));
    if (known != frames_.end()) return known->second;
    // Asked of the window manager before the window is mapped, so that it opens at its place at once. No frame at
    // all is no answer: some window managers say so of a window they have not framed yet (mutter).
    std::optional<QMargins> asked = x11::requestFrameExtents(*window.windowHandle());
    if (asked && !asked->isNull()) {
        frames_[static_cast<int>(border)] = *asked;
        return *asked;
    }
    return frameMargins_;
}

// Where the window manager does not tell the frame before mapping, it is learnt from the windows it has framed.
void DesktopHost::learnFrameMargins() {
    for (auto& [form, window] : windows_) {
        if (!window || !window->isVisible() || form->design().border == rt::Border::None) continue;
        QRect frame = withFrame(*window), inside = window->geometry();
        if (frame == inside) continue;
        frames_.try_emplace(static_cast<int>(form->design().border), marginsAround(inside, frame));
        if (frameMargins_.isNull()) frameMargins_ = marginsAround(inside, frame);
    }
}

namespace {

// The screen that holds the middle of a window, where the window system's own record may lag behind a move.
QScreen* screenUnder(const QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(withFrame(window).center());
    return screen ? screen : window.screen();
}

}  // namespace

void DesktopHost::rememberScreenOf(FormWindow& window) {
    if (QScreen* screen = screenUnder(window)) lastScreen_ = screen;
}

QScreen* DesktopHost::screenFor(FormWindow& window) const {
    FormWindow* owner = ownerWindowOf(window.form());
    if (owner) {
        if (QScreen* screen = screenUnder(*owner)) return screen;
    }
    if (lastScreen_ && QGuiApplication::screens().contains(lastScreen_.data())) return lastScreen_;
    return QGuiApplication::primaryScreen();
}

FormWindow* DesktopHost::createWindow(rt::Form& form) {
    WindowEvents events{
        .controlClicked = [this](rt::Control& c) { controlClicked(c); },
        .comboPicked = [this](rt::ComboBox& c, int i) { comboPicked(c, i); },
        .comboTyped = [this](rt::ComboBox& c, const QString& t) { comboTyped(c, t); },
        .menuTriggered = [this](rt::MenuItem& m) { menuTriggered(m); },
        .formClicked = [this](rt::Form& f) { formClicked(f); },
        .closeRequested = [this](rt::Form& f) { closeRequested(f); },
        .widgetsAdded = [this](FormWindow& w) { keyboard_.watch(w); },
    };
    auto* window = new FormWindow(form, scale_, std::move(events));
    window->setWindowFlags(windowFlagsFor(form.design()));
    keyboard_.watch(*window);
    window->installEventFilter(this);
    windows_[&form] = window;
    return window;
}

void DesktopHost::dropWindow(rt::Form& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    prepared_.remove(it->second.data());
    if (FormWindow* window = it->second) {
        window->hide();
        window->deleteLater();  // it may be the window whose event is being handled right now
    }
    windows_.erase(it);
}

namespace {

// A centred window larger than the screen keeps its top-left corner (its title and menu bar) on the screen, so
// that it can still be used and left without a window manager; its right and bottom part go off screen instead.
QPoint topLeftOn(const QRect& area, QPoint at) {
    return {std::max(at.x(), area.left()), std::max(at.y(), area.top())};
}

}  // namespace

void DesktopHost::placeWindow(FormWindow& window) {
    const rt::FormDesign& design = window.form().design();
    QScreen* screen = screenFor(window);
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    QSize size = window.size();
    switch (design.position) {
        case rt::StartPosition::Manual: {
            // A window that belongs to another keeps the place it had beside its owner on the screen of its day,
            // or else goes beside it (see placeOwnedWindow).
            if (FormWindow* owner = ownerWindowOf(window.form())) {
                QPoint offset = offsetFromCentredOwner(QPointF(design.left, design.top),
                                                       QSizeF(owner->form().width(), owner->form().height()), scale_);
                QMargins margins = frameMarginsOf(window);
                QRect frame = placeOwnedWindow(area, withFrame(*owner), offset, size.grownBy(margins));
                // Its inside is placed, which every window manager keeps where it is told (Qt's own idea of the
                // frame may lag behind the window manager's).
                window.setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), size));
                break;
            }
            // The window's own place on the screen, scaled with the game; on a screen too small for it at that
            // scale it is pulled back inside, so that no part of it is out of reach.
            QPoint at = area.topLeft() + QPoint(toPixels(design.left, scale_), toPixels(design.top, scale_));
            window.winId();  // the native window exists now, so its frame is known where the platform knows it
            QSize outside = withFrame(window).size().expandedTo(size);
            at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outside.width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outside.height())));
            window.move(at);
            break;
        }
        case rt::StartPosition::CenterOwner: {
            QWidget* owner = window.form().owner() ? windowOf(*window.form().owner()) : activeGameWindow();
            if (owner && owner != &window) {
                window.move(topLeftOn(area, withFrame(*owner).center() - QPoint(size.width() / 2, size.height() / 2)));
                break;
            }
            [[fallthrough]];
        }
        case rt::StartPosition::CenterScreen:
            window.move(topLeftOn(area, area.center() - QPoint(size.width() / 2, size.height() / 2)));
            break;
    }
}

// A window made ahead goes to its place beside its owner once the owner shows (when it is made, or when the owner
// opens): its first opening, in the middle of a battle, then does not move it. A move is a wait for the X server, and
// Qt asks again about the frame of a window that has moved (three more waits). Each opening still places it anew,
// beside the owner where it is then.
void DesktopHost::placeAhead(FormWindow& window) {
    if (!ownerWindowOf(window.form())) return;
    placeWindow(window);
    // Qt moves a hidden window's native window only when it shows it: moved now.
    window.windowHandle()->setGeometry(window.geometry());
}

void DesktopHost::armClock() {
    if (!runtime_ || runtime_->ended() || clockKind_ == Clock::Virtual || paused_) {
        dueTimer_.stop();
        return;
    }
    auto due = runtime_->nextDue();
    if (!due) {
        dueTimer_.stop();
        return;
    }
    // The runtime puts every timer on the 60 ms grid (see attach), so the host wakes once a grid point at most.
    int64_t wait = std::max<int64_t>(0, *due - clockMs());
    // Already set for a moment this close: leave it, re-arming costs a system call.
    if (dueTimer_.isActive() && std::abs(dueTimer_.remainingTime() - wait) <= 1) return;
    dueTimer_.start(static_cast<int>(std::min<int64_t>(wait, 1 << 30)));
}

void DesktopHost::clockDue() {
    // The controllers are read at the game's own wake-ups too: a virtual one has no device to wake the program.
    if (gamepads_) gamepads_->read();
    if (!runtime_ || runtime_->ended()) return;
    run([this] { runtime_->runDueTimers(clockMs()); });
}

void DesktopHost::endProgram() {
    if (quitting_) return;
    quitting_ = true;
    dueTimer_.stop();
    releaseTimer_.stop();
    for (auto& box : openBoxes_) {
        if (box) box->done(QMessageBox::No);
    }
    for (ModalLoop& modal : modalLoops_) modal.loop->quit();
    for (auto& [form, window] : windows_) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    windows_.clear();
    // Only a running loop is told to end: told with none running, Qt would end every loop started afterwards at once
    // (a message box, a modal window, the next exec) in a process that goes on, as the console and the tests do.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

int DesktopHost::exec() {
    if (runtime_ && runtime_->ended()) return 0;
    return QApplication::exec();
}

QWidget* DesktopHost::questionOwner() const {
    auto* window = static_cast<FormWindow*>(activeGameWindow());
    for (int depth = 0; window && depth < 8; ++depth) {  // owners do not go round, but a bound costs nothing
        FormWindow* owner = ownerWindowOf(window->form());
        if (!owner) break;
        window = owner;
    }
    return window;
}

void DesktopHost::fitToScale(QMessageBox& box) const {
    box.setFont(gameFont({}, scale_));
    if (scale_ == 1) return;
    if (box.icon() == QMessageBox::Critical) {
        const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box) * scale_;
        box.setIconPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(side, side));
    }
    // The box's own margins and gaps, and its buttons' least size, grow with the scale as the text does.
    if (QLayout* layout = box.layout()) {
        QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(margins * scale_);
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setHorizontalSpacing(std::max(0, grid->horizontalSpacing()) * scale_);
            grid->setVerticalSpacing(std::max(0, grid->verticalSpacing()) * scale_);
        } else {
            layout->setSpacing(std::max(0, layout->spacing()) * scale_);
        }
    }
    // The style's least button width (80 px in Fusion), which the text alone does not reach.
    for (QAbstractButton* button : box.buttons()) button->setMinimumWidth(80 * scale_);
}

QWidget* DesktopHost::activeGameWindow() const {
    if (QWidget* active = QApplication::activeWindow()) {
        for (auto& [form, window] : windows_) {
            if (window == active) return active;
        }
    }
    for (auto& [form, window] : windows_) {
        if (window && window->isVisible()) return window;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the runtime's requests

rt::MsgResult DesktopHost::messageBox(const rt::MessageBoxRequest& request) {
    sync();  // the player sees what the handler has drawn so far
    // Centred on the battle window (whichever of its windows has the keyboard), owned by it and above them all.
    QMessageBox box(questionOwner());
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.text));
    box.setIcon(request.icon == rt::MsgIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    bool yesNo = request.buttons == rt::MsgButtons::YesNo;
    box.setStandardButtons(yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    if (yesNo) box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    // A click or key meant for the window below, arriving as the box comes up, must not answer it.
    QElapsedTimer up;
    up.start();
    new InputGuard(box, kQuestionGuardMs, questionClock ? questionClock : [up] { return up.elapsed(); });
    fitToScale(box);
    openBoxes_.push_back(&box);
    if (onMessageBoxShown) {
        QTimer::singleShot(0, &box, [this, &box] {
            if (box.isVisible()) onMessageBoxShown(box);
        });
    }
    // Qt's modal loop keeps delivering the clock's timer, so the game's timers go on ticking meanwhile.
    connect(&box, &QMessageBox::buttonClicked, this, [this, &box] { handKeyboardOnFrom(&box); });
    int answer = box.exec();
    std::erase(openBoxes_, QPointer<QMessageBox>(&box));
    if (!yesNo) return rt::MsgResult::Ok;
    return answer == QMessageBox::Yes ? rt::MsgResult::Yes : rt::MsgResult::No;
}

void DesktopHost::runModal(rt::Form& form) {
    sync();
    if (!runtime_ || runtime_->ended() || !form.shown()) return;
    // On the virtual clock the window stays up, modal, and the runtime keeps the others from taking clicks.
    if (clockKind_ == Clock::Virtual) return;
    QEventLoop loop;
    modalLoops_.push_back({&form, &loop});
    loop.exec();
    std::erase_if(modalLoops_, [&](const ModalLoop& m) { return m.loop == &loop; });
}

std::string DesktopHost::executableFolder() {
    return rt::gameDataFolder(QCoreApplication::applicationDirPath().toStdString());
}

// The game's clock: on the real clock, the time it has run, the pauses left out.
int64_t DesktopHost::clockMs() {
    if (clockKind_ == Clock::Virtual) return virtualNow_;
    return (paused_ ? pausedAt_ : clock_.elapsed()) - pausedTotal_;
}

int64_t DesktopHost::randomizeClock() {
    // On the virtual clock a reseed mixes in the virtual time, so that a script repeats exactly.
    return clockKind_ == Clock::Virtual ? virtualNow_ : QTime::currentTime().msecsSinceStartOfDay();
}

FormWindow* DesktopHost::windowOf(const rt::Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* DesktopHost::widgetOf(const rt::Control& control) const {
    FormWindow* window = windowOf(control.form());
    return window ? window->widgetOf(control) : nullptr;
}

QAction* DesktopHost::actionOf(const rt::MenuItem& item) const {
    FormWindow* window = windowOf(item.form());
    return window ? window->actionOf(item) : nullptr;
}

// ---------------------------------------------------------------- input

void DesktopHost::controlClicked(rt::Control& control) {
    if (control.userCanReach() && !paused_) {
        run([&control] {
            // A click on an option button selects it before its Click runs.
            if (control.kind() == rt::ControlKind::OptionButton) static_cast<rt::OptionButton&>(control).setValue(true);
            control.click();
        });
    }
    // Qt may have toggled the widget by itself; show the runtime's state again.
    FormWindow* window = windowOf(control.form());
    if (window && window->loadSequence() == control.form().loadSequence()) window->syncControl(control);
    bringBackOwnedTo(control.form());
}

void DesktopHost::comboPicked(rt::ComboBox& combo, int index) {
    if (combo.userCanReach() && !paused_) run([&combo, index] { combo.userPick(index); });
    FormWindow* window = windowOf(combo.form());
    if (window && window->loadSequence() == combo.form().loadSequence()) window->syncControl(combo);
}

void DesktopHost::comboTyped(rt::ComboBox& combo, const QString& text) {
    if (combo.props().style != rt::ComboStyle::DropdownCombo) return;
    // Typing only changes the text; the widget already shows it.
    std::string typed = text.toStdString();
    run([&combo, &typed] { combo.setText(typed); });
}

void DesktopHost::menuTriggered(rt::MenuItem& item) {
    if (item.userCanReach()) run([&item] { item.click(); });
    FormWindow* window = windowOf(item.form());
    if (window && window->loadSequence() == item.form().loadSequence()) window->syncControl(item);
    bringBackOwnedTo(item.form());
}

void DesktopHost::formClicked(rt::Form& form) {
    bringBackOwnedTo(form);
    if (!form.onClick || form.whyUnreachable() || paused_) return;
    run([&form] { form.onClick(); });
}

// The player works in a window: what belongs to it and was minimised comes back (the window manager may have
// given the window the keyboard already when the other was minimised, so that no activation tells it).
void DesktopHost::bringBackOwnedTo(rt::Form& form) {
    FormWindow* window = windowOf(form);
    if (window && window->isVisible() && !window->isMinimized()) bringBackOwnedBy(*window);
}

void DesktopHost::closeRequested(rt::Form& form) {
    run([&form] { form.requestClose(); });
}

}  // namespace valdoria::qt
