#include "runtime/qt/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

namespace {

// The four places against the owner's sides, in order of preference, each pulled along its side inside the area.
std::vector<QRect> besideOwner(const QRect& area, const QRect& owner, QSize size) {
    auto alongSide = [&](QPoint at, bool vertical) {
        QRect placed = pulledInside(area, QRect(at, size));
        // Only moved along the side: across it, the place stays against the owner.
        return vertical ? QRect(QPoint(at.x(), placed.y()), size) : QRect(QPoint(placed.x(), at.y()), size);
    };
    const int levelBottom = owner.bottom() + 1 - size.height();
    const int levelRight = owner.right() + 1 - size.width();
    return {alongSide({owner.right() + 1, levelBottom}, true), alongSide({owner.left() - size.width(), levelBottom}, true),
            alongSide({levelRight, owner.bottom() + 1}, false), alongSide({levelRight, owner.top() - size.height()}, false)};
}

int64_t coveredArea(const QRect& rect, const std::vector<QRect>& keepClear) {
    int64_t covered = 0;
    for (const QRect& r : keepClear) {
        QRect both = rect & r;
        if (!both.isEmpty()) covered += int64_t{both.width()} * both.height();
    }
    return covered;
}

// Over the owner: the candidates are the window's own place and every place where one of its edges meets an edge of
// the area or of something to keep clear (the free places' corners lie among them).
QRect clearestPlace(const QRect& area, const QRect& own, const std::vector<QRect>& keepClear) {
    const QSize size = own.size();
    std::vector<int> xs{own.x(), area.left(), area.right() + 1 - size.width()};
    std::vector<int> ys{own.y(), area.top(), area.bottom() + 1 - size.height()};
    for (const QRect& r : keepClear) {
        xs.insert(xs.end(), {r.left() - size.width(), r.right() + 1});
        ys.insert(ys.end(), {r.top() - size.height(), r.bottom() + 1});
    }
    QRect best = pulledInside(area, own);
    int64_t bestCovered = coveredArea(best, keepClear);
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int x : xs) {
        for (int y : ys) {
            QRect place(QPoint(x, y), size);
            if (!area.contains(place)) continue;
            int64_t covered = coveredArea(place, keepClear);
            int64_t dx = x - own.x(), dy = y - own.y();
            int64_t distance = dx * dx + dy * dy;
            if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = place;
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace

QRect placeOwnedWindow(const QRect& area, const QRect& owner, const QRect& own, const std::vector<QRect>& keepClear) {
    for (const QRect& side : besideOwner(area, owner, own.size())) {
        if (area.contains(side)) return side;
    }
    if (area.contains(own) && coveredArea(own, keepClear) == 0) return own;
    return clearestPlace(area, own, keepClear);
}

}  // namespace valdoria::qt
