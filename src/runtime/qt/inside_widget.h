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
        : QWidget(parent), form_(form), scale_(scale), events_(events) {
        // It paints all of itself: Qt need not fill the window's own background below it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const rt::Picture& picture = form_.design().picture;
        // The background is the window's own, not the shared cache's: it goes when the window does.
        if (!picture.empty() && background_.isNull()) background_ = loadPicture(picture);
        // The back colour shows where no opaque background covers the part drawn.
        const bool covered = !background_.isNull() && !background_.hasAlphaChannel() &&
                             QRect(QPoint(), background_.size() * scale_).contains(event->rect());
        if (!covered) p.fillRect(event->rect(), toQColor(form_.design().backColor));
        if (!background_.isNull()) drawPicturePart(p, background_, scale_, event->region());
    }

public:
    void dropBackground() { background_ = QImage(); }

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
    QImage background_;
};

}  // namespace valdoria::qt
