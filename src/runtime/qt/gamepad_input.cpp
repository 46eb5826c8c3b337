#include <QApplication>

#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"

namespace valdoria::qt {

Gamepads& DesktopHost::gamepads() {
    if (!gamepads_) watchGamepads();
    return *gamepads_;
}

void DesktopHost::watchGamepads() {
    if (gamepads_) return;
    // The buttons go to the window the keys go to: a modal one in front (a question, the info window), else the
    // game's window with the keyboard.
    pad_.keyboardWindow = [this]() -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        return activeGameWindow();
    };
    pad_.closeDialog = [this](rt::Form& form) { closeRequested(form); };
    gamepads_ = std::make_unique<Gamepads>();
    gamepads_->pressed = [this](PadButton button) {
        if (runtime_ && !runtime_->ended()) pad_.press(button);
    };
    gamepads_->unplugged = [this] { gamepadUnplugged(); };
    // A controller that nobody touches, for measuring what one costs (bench/compare.sh) without a device.
    if (clockKind_ == Clock::Real && qEnvironmentVariableIntValue("VALDORIA_VIRTUAL_CONTROLLER") == 1) {
        gamepads_->plugVirtual();
    }
}

// A controller taken out in a battle pauses it, as on a console: the player may have lost the means to play. One
// plugged in does not end the pause; the player's `start` (or the pause key) does.
void DesktopHost::gamepadUnplugged() {
    for (auto& [form, window] : windows_) {
        if (window && window->isVisible() && ownsOthers(*form)) {
            setPaused(true);
            return;
        }
    }
}

}  // namespace valdoria::qt
