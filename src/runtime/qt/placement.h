#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

namespace valdoria::qt {

// The screen the windows' own places were chosen on: 800 x 600 pixels, in twips.
inline constexpr QSizeF kDesignScreenTwips{12000, 9000};

// How far, in pixels at `scale`, a window designed at `designTwips` on that screen lay from the top-left corner of
// an owner `ownerTwips` large centred on it.
QPoint offsetFromCentredOwner(QPointF designTwips, QSizeF ownerTwips, int scale);

// Where a window with its own place opens when it belongs to another window (the command window beside the battle
// window). `area` is the screen's free area, `owner` the owner's frame on the screen, `offset` the window's place
// from the owner's top-left corner (see above) and `size` the window's frame. In order of preference:
//  1. at the owner's top-left corner plus `offset`, where the screen holds it whole there;
//  2. against the owner's right edge, its bottom level with the owner's bottom, where the screen holds it there;
//  3. the first place, pulled inside the screen (its top-left corner kept on the screen when it is larger).
QRect placeOwnedWindow(const QRect& area, const QRect& owner, QPoint offset, QSize size);

// `rect` moved inside `area` as far as it fits, its top-left corner kept inside.
QRect pulledInside(const QRect& area, QRect rect);

}  // namespace valdoria::qt
