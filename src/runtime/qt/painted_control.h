#pragma once
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <optional>

#include "runtime/qt/form_window.h"
#include "runtime/qt/widget_parts.h"

namespace valdoria::qt {

// Labels, images, shapes and frames: drawn by hand, so that pixel art stays crisp and transparent labels show
// what lies below them.
class PaintedControl : public QWidget {
public:
    PaintedControl(rt::Control& control, int scale, const WindowEvents& events, QWidget* parent)
        : QWidget(parent), control_(control), scale_(scale), events_(events) {
        // A shape never takes the mouse: clicks on it fall to what lies below.
        if (control.kind() == rt::ControlKind::Shape) setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void refresh() {
        // A disabled label or image lets clicks through to the window, as the runtime's own windows do.
        if (control_.kind() != rt::ControlKind::Shape) {
            setAttribute(Qt::WA_TransparentForMouseEvents, !control_.box().enabled);
        }
        if (control_.kind() == rt::ControlKind::Label) caption_ = qs(static_cast<rt::Label&>(control_).props().caption);
        if (control_.kind() == rt::ControlKind::Image) {
            // A picture without transparency that covers the whole image hides what lies below it: Qt then
            // paints nothing below it when the image or a label above it changes.
            const rt::Picture& picture = static_cast<rt::Image&>(control_).props().picture;
            QImage shown = picture.empty() ? QImage() : sharedPicture(picture);
            bool opaque = !shown.isNull() && !shown.hasAlphaChannel() &&
                          QRect(QPoint(), shown.size() * scale_).contains(rect());
            setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        }
        update();
    }
    // The text a label shows since its last refresh.
    const QString& caption() const { return caption_; }
    // A label's look while it is highlighted; its own when the colours are invalid.
    void setHighlight(const TextHighlight& look) {
        highlight_ = look;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        switch (control_.kind()) {
            case rt::ControlKind::Label: paintLabel(p, static_cast<rt::Label&>(control_)); break;
            case rt::ControlKind::Image: paintImage(p, static_cast<rt::Image&>(control_), event->region()); break;
            case rt::ControlKind::Shape: paintShape(p, static_cast<rt::Shape&>(control_)); break;
            case rt::ControlKind::Frame: paintFrame(p, static_cast<rt::Frame&>(control_)); break;
            default: break;
        }
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            events_.controlClicked) {
            events_.controlClicked(control_);
        }
    }

private:
    void paintLabel(QPainter& p, rt::Label& label) {
        const rt::LabelDesign& d = label.props();
        if (d.backStyle != 0) p.fillRect(rect(), toQColor(d.backColor));
        if (caption_.isEmpty()) return;
        p.setFont(designFont(d.font));
        int flags = Qt::AlignTop | Qt::TextWordWrap;
        flags |= d.align == rt::Align::Left ? Qt::AlignLeft : d.align == rt::Align::Right ? Qt::AlignRight
                                                                                        : Qt::AlignHCenter;
        const QString& text = caption_;
        if (!label.box().enabled) {
            // Greyed text: a light copy one pixel down and right under a grey one.
            p.setPen(toQColor(kButtonHighlight));
            p.drawText(rect().translated(scale_, scale_), flags, text);
            p.setPen(toQColor(kButtonShadow));
        } else if (highlight_.text.isValid()) {
            p.setPen(highlight_.glow);
            for (QPoint by : {QPoint(scale_, 0), QPoint(-scale_, 0), QPoint(0, scale_), QPoint(0, -scale_)}) {
                p.drawText(rect().translated(by), flags, text);
            }
            p.setPen(highlight_.text);
        } else {
            p.setPen(toQColor(d.foreColor));
        }
        p.drawText(rect(), flags, text);
    }

    void paintImage(QPainter& p, rt::Image& image, const QRegion& dirty) {
        const rt::Picture& picture = image.props().picture;
        if (picture.empty()) return;
        drawPicturePart(p, sharedPicture(picture), scale_, dirty);
    }

    void paintShape(QPainter& p, rt::Shape& shape) {
        const rt::ShapeDesign& d = shape.props();
        if (d.backStyle != 0) p.fillRect(rect(), toQColor(d.backColor));
        if (d.fillStyle == rt::FillStyle::Solid) {
            p.fillRect(rect(), toQColor(d.fillColor));
        } else if (d.fillStyle == rt::FillStyle::DiagonalHatch) {
            p.fillRect(rect(), QBrush(hatchTile(d.fillColor, scale_)));
        }
        // The outline lies inside the shape's box, one pixel (times the scale) wide.
        QColor border = toQColor(d.borderColor);
        int w = width(), h = height(), t = scale_;
        p.fillRect(0, 0, w, t, border);
        p.fillRect(0, h - t, w, t, border);
        p.fillRect(0, 0, t, h, border);
        p.fillRect(w - t, 0, t, h, border);
    }

    void paintFrame(QPainter& p, rt::Frame& frame) {
        const rt::FrameDesign& d = frame.props();
        p.fillRect(rect(), toQColor(rt::colors::ButtonFace));
        const QFont& font = designFont(d.font);
        QFontMetrics metrics(font);
        int t = scale_;
        int lineTop = metrics.height() / 2;
        // An etched box: a grey line with a light one beside it.
        p.setPen(Qt::NoPen);
        QRect box(0, lineTop, width() - t, height() - lineTop - t);
        for (auto [color, offset] : {std::pair{kButtonShadow, 0}, std::pair{kButtonHighlight, t}}) {
            QRect r = box.translated(offset, offset);
            QColor c = toQColor(color);
            p.fillRect(r.left(), r.top(), r.width(), t, c);
            p.fillRect(r.left(), r.bottom() - t + 1, r.width(), t, c);
            p.fillRect(r.left(), r.top(), t, r.height(), c);
            p.fillRect(r.right() - t + 1, r.top(), t, r.height(), c);
        }
        if (d.caption.empty()) return;
        QString text = qs(d.caption);
        QRect textRect(8 * t, 0, metrics.horizontalAdvance(text) + 2 * t, metrics.height());
        p.fillRect(textRect, toQColor(rt::colors::ButtonFace));
        p.setFont(font);
        p.setPen(toQColor(rt::colors::ButtonText));
        p.drawText(textRect, Qt::AlignCenter, text);
    }

    // A design's font never changes: made at the first paint (looking up the fonts before the window first shows
    // would hold its showing up), not at every one.
    const QFont& designFont(const rt::Font& design) {
        if (!font_) font_ = gameFont(design, scale_);
        return *font_;
    }

    rt::Control& control_;
    int scale_;
    const WindowEvents& events_;
    QString caption_;
    std::optional<QFont> font_;
    TextHighlight highlight_;
};

}  // namespace valdoria::qt
