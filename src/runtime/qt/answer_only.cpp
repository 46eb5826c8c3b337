/*
 * Filters the events of one dialog: a close request stops here, while minimising and rolling up
 * lead to bringBack, which restores the owner and then the dialog.
 */
#include "runtime/qt/answer_only.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "runtime/qt/x11_window.h"

namespace valdoria::qt {

AnswerOnly::AnswerOnly(QWidget& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

bool AnswerOnly::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &dialog_) return false;
    switch (event->type()) {
        case QEvent::Close:
            // Neither Yes nor No: the question stays as it is.
            event->ignore();
            return true;
        case QEvent::Show:
            // The native window may not exist before the dialog is shown, so the watch cannot
            // start in the constructor.
            if (QWindow* handle = dialog_.windowHandle()) {
                x11::keepUnrolled(*handle, [self = QPointer<AnswerOnly>(this)] {
                    if (self) self->bringBack();
                });
            }
            return false;
        case QEvent::WindowStateChange:
            // After Qt's own handling of the change: a window's state is not changed from inside its change.
            if (dialog_.isMinimized()) {
                QTimer::singleShot(0, this, [this] { bringBack(); });
            }
            return false;
        default:
            return false;
    }
}

void AnswerOnly::bringBack() {
    // A queued call can arrive after the answer has hidden the dialog, and must not restore the
    // owner then. A minimised dialog still counts as visible.
    if (!dialog_.isVisible()) return;
    QWidget* owner = dialog_.parentWidget() ? dialog_.parentWidget()->window() : nullptr;
    if (owner && owner->isMinimized()) {
        // Clears only the minimised bit, so a maximised owner comes back maximised.
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        owner->show();
    }
    if (dialog_.isMinimized()) dialog_.setWindowState(dialog_.windowState() & ~Qt::WindowMinimized);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) dialog_.raise();
    dialog_.activateWindow();
}

}  // namespace valdoria::qt
