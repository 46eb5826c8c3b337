#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/surface_windows.h"
#include "runtime/window_roles.h"

namespace valdoria::qt {

namespace {

// Runs `then` once the first window of the program has been painted: starting the controllers then no longer
// competes with the window's own start.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QObject* parent, std::function<void()> then) : QObject(parent), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

Gamepads& DesktopHost::gamepads() {
    if (!gamepads_) watchGamepads();
    return *gamepads_;
}

void DesktopHost::watchGamepads() {
    if (gamepads_) return;
    // The buttons go to the window the keys go to: a modal one in front (a question, the info window), else the
    // game's window with the keyboard; there the game's input map says what they do, as for the keys.
    pad_.keyboardWindow = [this]() -> QWidget* {
        // The game's question first: inside the full-screen surface it is no window of the window system's.
        for (const QPointer<QMessageBox>& box : openBoxes_) {
            if (box && box->isVisible()) return box;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        return stack_->activeWindow();
    };
    pad_.openPopup = [this]() -> QWidget* {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        return surface() ? surface()->openPopup() : nullptr;
    };
    pad_.inWindow = [this](FormWindow& window, rt::Button button) {
        return keyboard_.handle(window, rt::button(button), {.fromKeyboard = false});
    };
    gamepads_ = std::make_unique<Gamepads>();
    gamepads_->pressed = [this](rt::Button button) {
        if (runtime_ && !runtime_->ended()) pad_.press(button);
    };
    gamepads_->unplugged = [this] { gamepadUnplugged(); };
    if (clock_.kind() != Clock::Real) return;  // the console plugs in a virtual controller of its own
    new AfterFirstPaint(this, [this] {
        gamepads_->lookForControllers();
        // A controller that nobody touches, for measuring what one costs (bench/compare.sh) without a device.
        if (qEnvironmentVariableIntValue("VALDORIA_VIRTUAL_CONTROLLER") == 1) gamepads_->plugVirtual();
    });
}

// A controller taken out in a battle pauses it, as on a console: the player may have lost the means to play. One
// plugged in does not end the pause; the player's `start` (or the pause key) does.
void DesktopHost::gamepadUnplugged() {
    for (FormWindow* window : stack_->windows()) {
        if (window->isVisible() && rt::ownsOthers(window->form())) {
            setPaused(true);
            return;
        }
    }
}

}  // namespace valdoria::qt
