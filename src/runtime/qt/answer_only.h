#pragma once
#include <QObject>

class QWidget;

namespace valdoria::qt {

// Keeps a question that only its buttons answer (Yes or No) on the screen until it is answered: a close request
// (the frame's close button, Alt+F4, a window manager's or pager's close) is refused, and minimised (window managers
// take its owner along) or rolled up, it comes back at once, its owner under it, with the keyboard. It goes with
// the dialog.
class AnswerOnly : public QObject {
public:
    explicit AnswerOnly(QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bringBack();

    QWidget& dialog_;
};

}  // namespace valdoria::qt
