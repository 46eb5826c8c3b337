/*
 * Tells which window system Qt runs on from its platform's name, and sets on a native window
 * whether showing it activates it.
 */
#include "runtime/qt/platform.h"

#include <QGuiApplication>
#include <QWindow>

namespace valdoria::qt {

Platform Platform::current() {
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("offscreen")) return {Kind::Offscreen};
    if (name == QLatin1String("xcb")) return {Kind::X11};
    // Matched by prefix, so that a variant such as "wayland-egl" counts as Wayland too.
    if (name.startsWith(QLatin1String("wayland"))) return {Kind::Wayland};
    return {Kind::Other};
}

void Platform::showWithoutActivating(QWindow& window, bool without) {
    window.setProperty("_q_showWithoutActivating", without);
}

}  // namespace valdoria::qt
