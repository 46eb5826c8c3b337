#include "runtime/qt/desktop_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "runtime/data_folder.h"
#include "runtime/form.h"
#include "runtime/qt/desktop_windows.h"
#include "runtime/qt/either_windows.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/scale_settings.h"
#include "runtime/qt/x11_window.h"

namespace valdoria::qt {

int chooseScale(QSize available) {
    int byWidth = available.width() / kBattleWindowPixels.width();
    int byHeight = available.height() / kBattleWindowPixels.height();
    return std::clamp(std::min(byWidth, byHeight), 1, kLargestScale);
}

DesktopHost::DesktopHost(Clock clock, std::unique_ptr<WindowStack> stack)
    : platform_(Platform::current()),
      clock_(clock, [this] { clockDue(); }),
      stack_(std::make_unique<EitherWindows>(stack ? std::move(stack) : std::make_unique<DesktopWindows>(platform_))),
      either_(static_cast<EitherWindows*>(stack_.get())),
      handover_(*stack_),
      placement_(*stack_, [this] { return scale_; }),
      pause_(*stack_, clock_, [this] {
          armClock();
          // The music stands with the game and goes on where it stood.
          if (runtime_) runtime_->holdMusic(paused());
      }) {
    if (std::optional<int> given = scaleFromEnvironment()) {
        scale_ = std::min(*given, kLargestScale);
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
    keyboard_.pauseKey = [this] { setPaused(!paused()); };
    // After the key's own event: the window it came from is made again.
    keyboard_.fullScreenKey = [this] {
        QTimer::singleShot(0, this, [this] { setFullScreen(!fullScreen_); });
    };
    x11::followUserInput();
    if (clock_.kind() == Clock::Real) watchGamepads();
}

void DesktopHost::setScale(int scale) { scale_ = std::clamp(scale, 1, kLargestScale); }

// The windows go first, while the parts that follow their events are still there.
DesktopHost::~DesktopHost() {
    for (FormWindow* window : stack_->windows()) window->removeEventFilter(this);
    stack_.reset();
}

void DesktopHost::attach(rt::Runtime& runtime) {
    runtime_ = &runtime;
    clock_.attach(runtime);
    pause_.attach(runtime);
}

void DesktopHost::advance(int64_t ms) {
    if (!runtime_) return;
    clock_.advance(*runtime_, ms, [this](int64_t at) { run([this, at] { runtime_->runDueTimers(at); }); });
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
    placement_.learnFrameMargins();
    QPointer<QWidget> focused = QApplication::focusWidget();
    for (rt::Form* form : runtime_->takeChangedForms()) syncWindow(*form);
    for (rt::Control* control : runtime_->takeChangedControls()) {
        FormWindow* window = windowOf(control->form());
        if (window && window->loadSequence() == control->form().loadSequence()) window->syncControl(*control);
    }
    // The window that kept the keyboard has been answered: the windows that waited for it open now.
    if (!waitingForKeeper_.empty() && !handover_.keeperBesides(nullptr)) {
        for (QPointer<FormWindow>& waiting : std::exchange(waitingForKeeper_, {})) {
            if (waiting && waiting->form().shown() && !waiting->isVisible()) openWindow(*waiting, false);
        }
    }
    handover_.afterSync(focused);
    for (ModalLoop& modal : modalLoops_) {
        if (!modal.form->shown()) modal.loop->quit();
    }
    armClock();
    if (afterSync) afterSync();
}

void DesktopHost::syncWindow(rt::Form& form) {
    FormWindow* window = windowOf(form);
    if (window && (!form.loaded() || window->loadSequence() != form.loadSequence())) {
        // Unloaded, or unloaded and loaded again: the old widgets show a state that is gone.
        if (window->isVisible() && window->isActiveWindow()) handover_.handOnFrom(window);
        dropWindow(form);
        window = nullptr;
    }
    if (!form.shown()) {
        hideWindow(form, window);
        return;
    }
    bool fresh = !window || stack_->takeMadeAhead(*window);
    if (!window) window = createWindow(form);
    else window->syncForm();
    stack_->keepWithOwner(*window);
    if (!window->isVisible()) openWindow(*window, fresh);
    else stack_->bringBack(*window);
}

void DesktopHost::hideWindow(rt::Form& form, FormWindow* window) {
    if (window && window->isVisible()) {
        placement_.rememberScreenOf(*window);
        if (window->isActiveWindow()) handover_.handOnFrom(window);
        stack_->close(*window);
    } else if (!window && form.loaded()) {
        if (FormWindow* ahead = stack_->makeAhead(form, scale_, eventsFor())) {
            watchWindow(*ahead);
            placement_.placeAhead(*ahead);
        }
    }
}

void DesktopHost::openWindow(FormWindow& window, bool fresh) {
    rt::Form& form = window.form();
    if (form.isModal()) {
        window.setWindowModality(Qt::ApplicationModal);
        addEscape(window);
    }
    // A window that belongs to another opens beside its owner wherever the owner is now, at each opening.
    if ((fresh || stack_->ownerWindowOf(form)) && !stack_->place(window)) placement_.place(window);
    FormWindow* keeper = handover_.keeperBesides(&window);
    if (keeper && stack_->nativeWindows() && platform_.givesKeyboardToEveryMappedWindow()) {
        // It opens once the window that keeps the keyboard (the victory window) has been answered (see sync).
        if (std::find(waitingForKeeper_.begin(), waitingForKeeper_.end(), &window) == waitingForKeeper_.end()) {
            waitingForKeeper_.push_back(&window);
        }
        return;
    }
    handover_.beforeShowing(window, keeper == nullptr);
    // A window that waits for the player's turn or answer is never left rolled up (inside the full-screen surface
    // no window manager rolls it up).
    if (!form.design().ownedBy.empty() && stack_->nativeWindows()) {
        x11::keepUnrolled(*window.windowHandle(), [this, unrolled = QPointer<FormWindow>(&window)] {
            if (unrolled) handover_.afterUnroll(*unrolled);
        });
    }
    stack_->open(window, keeper == nullptr);
    if (stack_->nativeWindows()) x11::watchMapping(*window.windowHandle());
    for (FormWindow* made : stack_->madeAhead()) placement_.placeAhead(*made);
    if (!keeper) handover_.opened(window);
    else if (platform_.activatesEveryShownWindow()) keeper->activateWindow();
}

// A dialog with a close button closes on Escape too, as dialogs do on the desktop.
void DesktopHost::addEscape(FormWindow& window) {
    rt::Form& form = window.form();
    if (!form.design().controlBox || window.findChild<QShortcut*>(QStringLiteral("escape"))) return;
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape->setObjectName(QStringLiteral("escape"));
    connect(escape, &QShortcut::activated, this, [this, &form] { closeRequested(form); });
}

WindowEvents DesktopHost::eventsFor() {
    return WindowEvents{
        .controlClicked = [this](rt::Control& c) { controlClicked(c); },
        .comboPicked = [this](rt::ComboBox& c, int i) { comboPicked(c, i); },
        .comboTyped = [this](rt::ComboBox& c, const QString& t) { comboTyped(c, t); },
        .menuTriggered = [this](rt::MenuItem& m) { menuTriggered(m); },
        .formClicked = [this](rt::Form& f) { formClicked(f); },
        .closeRequested = [this](rt::Form& f) { closeRequested(f); },
        .widgetsAdded = [this](FormWindow& w) { keyboard_.watch(w); },
    };
}

FormWindow* DesktopHost::createWindow(rt::Form& form) {
    FormWindow* window = stack_->make(form, scale_, eventsFor());
    watchWindow(*window);
    return window;
}

void DesktopHost::watchWindow(FormWindow& window) {
    keyboard_.watch(window);
    window.installEventFilter(this);
}

// Follows the game's windows being activated, minimised and restored.
bool DesktopHost::eventFilter(QObject* watched, QEvent* event) {
    auto* window = dynamic_cast<FormWindow*>(watched);
    if (!window) return false;
    if (event->type() == QEvent::WindowStateChange) pause_.follow(*window);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowStateChange) {
        if (event->type() == QEvent::WindowActivate) placement_.rememberScreenOf(*window);
        stack_->keepOwnedWindowsReachable(*window, event->type());
        if (event->type() == QEvent::WindowActivate) {
            // After the windows it owns have come back (queued as well).
            QMetaObject::invokeMethod(
                this, [this, owner = QPointer<FormWindow>(window)] { if (owner) handover_.toKeeperOver(*owner); },
                Qt::QueuedConnection);
        }
    }
    return false;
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
    clock_.stop();
    for (auto& box : openBoxes_) {
        if (box) box->done(QMessageBox::No);
    }
    for (ModalLoop& modal : modalLoops_) modal.loop->quit();
    stack_->dropAll();
    // Only a running loop is told to end: told with none running, Qt would end every loop started afterwards at once
    // (a message box, a modal window, the next exec) in a process that goes on, as the console and the tests do.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

int DesktopHost::exec() {
    if (runtime_ && runtime_->ended()) return 0;
    return QApplication::exec();
}

// ---------------------------------------------------------------- the runtime's requests

void DesktopHost::runModal(rt::Form& form) {
    sync();
    if (!runtime_ || runtime_->ended() || !form.shown()) return;
    // On the virtual clock the window stays up, modal, and the runtime keeps the others from taking clicks.
    if (clock_.kind() == Clock::Virtual) return;
    QEventLoop loop;
    modalLoops_.push_back({&form, &loop});
    loop.exec();
    std::erase_if(modalLoops_, [&](const ModalLoop& m) { return m.loop == &loop; });
}

std::string DesktopHost::executableFolder() {
    return rt::gameDataFolder(QCoreApplication::applicationDirPath().toStdString());
}

int64_t DesktopHost::clockMs() { return clock_.gameMs(runtime_); }

int64_t DesktopHost::randomizeClock() { return clock_.randomizeMs(); }

FormWindow* DesktopHost::windowOf(const rt::Form& form) const { return stack_->windowOf(form); }

QWidget* DesktopHost::widgetOf(const rt::Control& control) const {
    FormWindow* window = windowOf(control.form());
    return window ? window->widgetOf(control) : nullptr;
}

QAction* DesktopHost::actionOf(const rt::MenuItem& item) const {
    FormWindow* window = windowOf(item.form());
    return window ? window->actionOf(item) : nullptr;
}

// ---------------------------------------------------------------- input

// Qt may have toggled the widget by itself; the runtime's state shows again.
void DesktopHost::syncAfterInput(rt::Control& control) {
    FormWindow* window = windowOf(control.form());
    if (window && window->loadSequence() == control.form().loadSequence()) window->syncControl(control);
}

void DesktopHost::controlClicked(rt::Control& control) {
    if (control.userCanReach() && !pause_.holdsInput()) {
        run([&control] { control.userClick(); });
    }
    syncAfterInput(control);
    bringBackOwnedTo(control.form());
}

void DesktopHost::comboPicked(rt::ComboBox& combo, int index) {
    if (combo.userCanReach() && !pause_.holdsInput()) run([&combo, index] { combo.userPick(index); });
    syncAfterInput(combo);
}

void DesktopHost::comboTyped(rt::ComboBox& combo, const QString& text) {
    if (combo.props().style != rt::ComboStyle::DropdownCombo) return;
    // Typing only changes the text; the widget already shows it.
    std::string typed = text.toStdString();
    run([&combo, &typed] { combo.setText(typed); });
}

void DesktopHost::menuTriggered(rt::MenuItem& item) {
    if (item.userCanReach()) run([&item] { item.click(); });
    syncAfterInput(item);
    bringBackOwnedTo(item.form());
}

void DesktopHost::formClicked(rt::Form& form) {
    bringBackOwnedTo(form);
    if (!form.onClick || form.whyUnreachable() || pause_.holdsInput()) return;
    run([&form] { form.onClick(); });
}

// The player works in a window: what belongs to it and was minimised comes back (the window manager may have
// given the window the keyboard already when the other was minimised, so that no activation tells it).
void DesktopHost::bringBackOwnedTo(rt::Form& form) {
    FormWindow* window = windowOf(form);
    if (window && window->isVisible() && !window->isMinimized()) {
        stack_->bringBackOwnedBy(*window);
        handover_.toKeeperOver(*window);
    }
}

void DesktopHost::closeRequested(rt::Form& form) {
    run([&form] { form.requestClose(); });
}

}  // namespace valdoria::qt
