/*
 * Turns a window's design position in twips into a pixel offset from its owner, then tries that
 * offset on the real screen, falling back to other places.
 */
#include "runtime/qt/placement.h"

#include <algorithm>
#include <cmath>

#include "runtime/picture.h"

namespace valdoria::qt {

QPoint offsetFromCentredOwner(QPointF designTwips, QSizeF ownerTwips, int scale) {
    // A centred owner 6000 twips wide starts at 3000, so a design x of 2400 gives -600, left of
    // the owner.
    double x = designTwips.x() - (kDesignScreenTwips.width() - ownerTwips.width()) / 2;
    double y = designTwips.y() - (kDesignScreenTwips.height() - ownerTwips.height()) / 2;
    return QPoint(static_cast<int>(std::lround(x * scale / rt::kTwipsPerPixel)),
                  static_cast<int>(std::lround(y * scale / rt::kTwipsPerPixel)));
}

QRect pulledInside(const QRect& area, QRect rect) {
    // QRect's right() is left + width - 1, hence the + 1; max is applied last, so an oversized
    // rect keeps its left edge inside.
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

QRect placeOwnedWindow(const QRect& area, const QRect& owner, QPoint offset, QSize size) {
    QRect designed(owner.topLeft() + offset, size);
    if (area.contains(designed)) return designed;
    QRect beside(QPoint(owner.right() + 1, owner.bottom() + 1 - size.height()), size);
    if (area.contains(beside)) return beside;
    return pulledInside(area, designed);
}

}  // namespace valdoria::qt
