#include "runtime/qt/input_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace valdoria::qt {

InputGuard::InputGuard(QWidget& dialog, int ms, Clock clock)
    : QObject(&dialog), dialog_(dialog), clock_(std::move(clock)), until_(clock_() + ms) {
    // Every event of the application passes here first, so that the dialog's buttons, its shortcuts and whatever
    // widget has its focus are all covered, whichever of them the window system delivers to.
    qApp->installEventFilter(this);
}

bool InputGuard::open() const { return clock_() >= until_; }

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &dialog_) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
            return !open();
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return !open();
        default:
            return false;
    }
}

}  // namespace valdoria::qt
