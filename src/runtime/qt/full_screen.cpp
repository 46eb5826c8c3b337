// Full screen: the game's windows drawn inside one surface that covers the screen (SurfaceWindows), or the
// desktop's own windows again. The runtime's windows are untouched by the change: their windows are made again
// from what the runtime holds, at the surface's scale or at the scale the game had before.
#include <QApplication>
#include <QMessageBox>
#include <algorithm>

#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/desktop_windows.h"
#include "runtime/qt/either_windows.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/surface_windows.h"

namespace valdoria::qt {

SurfaceWindows* DesktopHost::surface() const {
    return fullScreen_ ? dynamic_cast<SurfaceWindows*>(&either_->current()) : nullptr;
}

void DesktopHost::setFullScreen(bool on) {
    if (on == fullScreen_ || quitting_) return;
    // A question waits in its own loop over a window of the stack: the change comes once it is answered.
    const bool asking =
        std::any_of(openBoxes_.begin(), openBoxes_.end(), [](const auto& box) { return !box.isNull(); });
    if (asking) return;
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    const std::vector<rt::Form*> shown = shownForms();
    for (FormWindow* window : stack_->windows()) window->removeEventFilter(this);
    stack_->dropAll();
    fullScreen_ = on;
    if (on) {
        windowedScale_ = scale_;
        auto surface = std::make_unique<SurfaceWindows>([this] { refitFullScreen(); });
        scale_ = surface->scale();
        either_->use(std::move(surface));
    } else {
        scale_ = windowedScale_;
        either_->use(std::make_unique<DesktopWindows>(platform_));
    }
    remakeWindows(shown);
    if (onFullScreenChanged) onFullScreenChanged(on);
}

// The screen under the surface changed so that the game fits it at another scale: made again at that one.
void DesktopHost::refitFullScreen() {
    SurfaceWindows* shownOn = surface();
    if (!shownOn || !runtime_ || runtime_->ended()) return;
    const std::vector<rt::Form*> shown = shownForms();
    for (FormWindow* window : stack_->windows()) window->removeEventFilter(this);
    stack_->dropAll();
    scale_ = shownOn->scale();
    remakeWindows(shown);
}

std::vector<rt::Form*> DesktopHost::shownForms() const {
    std::vector<rt::Form*> shown;
    for (FormWindow* window : stack_->windows()) {
        if (window->isVisible()) shown.push_back(&window->form());
    }
    return shown;
}

void DesktopHost::remakeWindows(std::vector<rt::Form*> shown) {
    if (!runtime_ || runtime_->ended()) return;
    std::stable_partition(shown.begin(), shown.end(), [](rt::Form* form) { return form->design().ownedBy.empty(); });
    for (rt::Form* form : shown) syncWindow(*form);
    pause_.redraw();
    sync();
}

}  // namespace valdoria::qt
