// The screens change under the game: a screen shrinks or grows (RandR), a monitor goes. Every shown window stays
// on a screen: when the windows no longer fit at the game's scale, the largest scale that fits is chosen again and
// the windows are drawn afresh at it; a window that lies partly off its screen is moved inside.
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"

namespace valdoria::qt {

namespace {

// A screen change comes as several signals (the size, then the free area once the window manager has taken its
// panels' share again); the windows are looked at once after the last of them.
constexpr int kSettleMs = 150;
// How often the windows are looked at again while a message box keeps them from being drawn afresh.
constexpr int kWhileAskingMs = 500;

// The screen a window is on: the one under its middle, else the one Qt moved it to.
QScreen* screenOf(const QWidget& window) {
    if (QScreen* under = QGuiApplication::screenAt(window.frameGeometry().center())) return under;
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// Moves a window whose frame lies partly off `area` inside it; one larger than the area keeps its top-left corner
// (its title and menu bar) inside.
void keepInside(QWidget& window, const QRect& area) {
    const QRect frame = window.frameGeometry();
    if (area.contains(frame)) return;
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    window.move(at);
}

void keepOnItsScreen(QWidget& window) {
    if (QScreen* screen = screenOf(window)) keepInside(window, screen->availableGeometry());
}

}  // namespace

void DesktopHost::watchScreens() {
    screenCheck_.setSingleShot(true);
    screenCheck_.setInterval(kSettleMs);
    connect(&screenCheck_, &QTimer::timeout, this, [this] { fitToScreens(); });
    auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, &screenCheck_, qOverload<>(&QTimer::start));
        connect(screen, &QScreen::availableGeometryChanged, &screenCheck_, qOverload<>(&QTimer::start));
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        screenCheck_.start();
    });
    connect(qApp, &QGuiApplication::screenRemoved, &screenCheck_, qOverload<>(&QTimer::start));
}

void DesktopHost::fitToScreens() {
    // In full screen the surface follows its screen itself.
    if (!runtime_ || runtime_->ended() || quitting_ || fullScreen_) return;
    std::vector<rt::Form*> shown;
    int fits = scale_;
    for (FormWindow* window : stack_->windows()) {
        if (!window->isVisible()) continue;
        shown.push_back(&window->form());
        if (QScreen* screen = screenOf(*window)) fits = std::min(fits, chooseScale(screen->availableGeometry().size()));
    }
    const bool asking =
        std::any_of(openBoxes_.begin(), openBoxes_.end(), [](const auto& box) { return !box.isNull(); });
    if (fits < scale_ && asking) {
        // A message box belongs to a game window and waits in its own loop: the windows are drawn afresh once it
        // has been answered. Until then they only move inside.
        QTimer::singleShot(kWhileAskingMs, this, [this] { screenCheck_.start(); });
    } else if (fits < scale_) {
        // The windows are drawn afresh at the new scale, a window before those that belong to it, and placed as
        // when they first opened; hidden ones are drawn again when they show.
        setScale(fits);
        stack_->dropAll();
        remakeWindows(shown);
    }
    for (FormWindow* window : stack_->windows()) {
        if (window->isVisible()) keepOnItsScreen(*window);
    }
    for (const QPointer<QMessageBox>& box : openBoxes_) {
        if (box && box->isVisible()) keepOnItsScreen(*box);
    }
}

}  // namespace valdoria::qt
