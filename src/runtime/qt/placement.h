#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <vector>

namespace valdoria::qt {

// The screen the windows' own places were chosen on: 800 x 600 pixels, in twips.
inline constexpr QSizeF kDesignScreenTwips{12000, 9000};

// How far, in pixels at `scale`, a window designed at `designTwips` on that screen lay from the top-left corner of
// an owner `ownerTwips` large centred on it.
QPoint offsetFromCentredOwner(QPointF designTwips, QSizeF ownerTwips, int scale);

// Where a window that belongs to another opens (the command window and the victory window by the battle window),
// every time it opens. `area` is the free area of the owner's monitor, `owner` the owner's frame on the screen,
// `own` the window's frame at its own place (the one it had on the screen of its day), and `keepClear` what the
// player must see on the owner, on the screen. In order of preference:
//  1. beside the owner, against its right edge, then its left edge, bottoms level (pulled up or down inside the
//     area where the owner reaches out of it), where the area holds it whole there;
//  2. below the owner, then above it, right edges level (pulled sideways inside the area), where the area holds it;
//  3. over the owner, at the place inside the area that covers nothing of `keepClear`, the nearest to its own
//     place (its own place where that covers nothing); where every place covers something, the place that covers
//     the least of it, the nearest to its own place among those.
QRect placeOwnedWindow(const QRect& area, const QRect& owner, const QRect& own, const std::vector<QRect>& keepClear);

// `rect` moved inside `area` as far as it fits, its top-left corner kept inside.
QRect pulledInside(const QRect& area, QRect rect);

}  // namespace valdoria::qt
