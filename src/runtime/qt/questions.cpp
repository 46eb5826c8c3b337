// The runtime's message boxes on the desktop: Qt's question boxes, drawn at the game's scale, over the window the
// player works in.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyle>

#include "runtime/qt/answer_only.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/input_guard.h"

namespace valdoria::qt {

QWidget* DesktopHost::questionOwner() const {
    FormWindow* window = stack_->activeWindow();
    for (int depth = 0; window && depth < 8; ++depth) {  // owners do not go round, but a bound costs nothing
        FormWindow* owner = stack_->ownerWindowOf(window->form());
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
    if (yesNo) new AnswerOnly(box);
    fitToScale(box);
    openBoxes_.push_back(&box);
    if (onMessageBoxShown) {
        QTimer::singleShot(0, &box, [this, &box] {
            if (box.isVisible()) onMessageBoxShown(box);
        });
    }
    // Qt's modal loop keeps delivering the clock's timer, so the game's timers go on ticking meanwhile.
    connect(&box, &QMessageBox::buttonClicked, this, [this, &box] { handover_.handOnFrom(&box); });
    int answer = box.exec();
    std::erase(openBoxes_, QPointer<QMessageBox>(&box));
    if (!yesNo) return rt::MsgResult::Ok;
    return answer == QMessageBox::Yes ? rt::MsgResult::Yes : rt::MsgResult::No;
}

}  // namespace valdoria::qt
