#pragma once
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "runtime/qt/form_window.h"
#include "runtime/qt/widget_parts.h"

namespace valdoria::qt {

// The window's inside: its back colour, its background picture, and clicks on the background.
class InsideWidget : public QWidget {
public:
    InsideWidget(rt::Form& form, int scale, const WindowEvents& events, QWidget* parent)
        : QWidget(parent), form_(form), scale_(scale), events_(events) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), toQColor(form_.design().backColor));
        const rt::Picture& picture = form_.design().picture;
        if (!picture.empty()) {
            // The background is the window's own, not the shared cache's: it goes when the window does.
            if (background_.isNull()) background_ = loadPicture(picture);
            drawPicturePart(p, background_, scale_, event->rect());
        }
    }

public:
    void dropBackground() { background_ = QPixmap(); }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && events_.formClicked) {
            events_.formClicked(form_);
        }
    }

private:
    rt::Form& form_;
    int scale_;
    const WindowEvents& events_;
    QPixmap background_;
};

}  // namespace valdoria::qt
