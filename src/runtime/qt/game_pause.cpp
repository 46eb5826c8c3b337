/*
 * Both ways into a pause, asked for or following a window's minimising, go through the runtime's
 * pause, and only a change it reports reaches the cover and then the host's callback.
 */
#include "runtime/qt/game_pause.h"

#include <algorithm>

#include "runtime/window_roles.h"
#include "runtime/qt/paused_cover.h"

namespace valdoria::qt {

void GamePause::set(bool paused) {
    if (!runtime_ || runtime_->ended()) return;
    if (!runtime_->pause().set(paused, clock_.realMs())) return;
    draw();
    changed_();
}

void GamePause::draw() {
    if (!paused()) {
        // The guarded pointer turns null with the delete, so a second call here does nothing.
        delete cover_.data();
        return;
    }
    FormWindow* main = nullptr;
    for (FormWindow* window : stack_.windows()) {
        if (window->isVisible() && rt::ownsOthers(window->form())) main = window;
    }
    if (!main) return;
    // A cover dies with the window part it is a child of, which leaves the pointer null; one on
    // another window's inside is replaced.
    if (!cover_ || cover_->parentWidget() != main->inside()) {
        delete cover_.data();
        cover_ = new PausedCover(main->inside(), main->scale());
    }
    cover_->setGeometry(main->inside()->rect());
    cover_->raise();
    cover_->show();
}

void GamePause::follow(FormWindow& window) {
    if (!runtime_ || runtime_->ended()) return;
    const std::vector<FormWindow*> windows = stack_.windows();
    rt::Pause::WindowState state{
        .battleWindow = rt::ownsOthers(window.form()),
        .minimised = window.isMinimized(),
        .overItMinimised = std::any_of(windows.begin(), windows.end(), [&](FormWindow* other) {
            // Qt still counts a minimised window as visible, so both tests can hold together.
            return other->isVisible() && other->isMinimized() && stack_.ownerWindowOf(other->form()) == &window;
        }),
        .belongsToShown = stack_.ownerWindowOf(window.form()) != nullptr,
    };
    if (!runtime_->pause().follow(state, clock_.realMs())) return;
    draw();
    changed_();
}

}  // namespace valdoria::qt

