/*
 * Paints a translucent black over the whole widget, then an outlined word centred from the current
 * size at each paint.
 */
#include "runtime/qt/paused_cover.h"

#include <QPainter>
#include <QPainterPath>

#include "runtime/qt/form_window.h"

namespace valdoria::qt {

PausedCover::PausedCover(QWidget* inside, int scale) : QWidget(inside), scale_(scale) {
    setObjectName(QStringLiteral("paused"));
}

void PausedCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
    QFont font = gameFont({"MS Sans Serif", 20, true}, scale_);
    QPainterPath text;
    const QString word = QStringLiteral("Paused");
    QFontMetrics metrics(font);
    // The text starts at its baseline: with height 200, ascent 30 and descent 10 it lies at 110,
    // so the glyphs span 80 to 120.
    QPointF at(width() / 2.0 - metrics.horizontalAdvance(word) / 2.0,
               height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2.0);
    text.addText(at, font, word);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke straddles the glyph edge and the fill then covers its inner half: at scale 2, 3
    // of its 6 pixels stay visible.
    p.strokePath(text, QPen(QColor(0, 0, 0x40), 3.0 * scale_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(text, QColor(0xFF, 0xFF, 0xFF));
}

}  // namespace valdoria::qt
