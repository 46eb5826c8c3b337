#pragma once
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <optional>

#include "runtime/picture.h"

class QPainter;

namespace valdoria::qt {

// A picture of the game at its own size, kept once for every window that shows it; null when it cannot be read.
QPixmap sharedPicture(const rt::Picture& picture);
// The same, read afresh and kept by no one (a window's background, which goes with its window).
QPixmap loadPicture(const rt::Picture& picture);
// A mouse pointer of a picture at a whole-number scale, nearest-neighbour (a pointer cannot be scaled while drawn),
// with its hot spot in the centre; none when the picture cannot be read.
std::optional<QCursor> pointerCursor(const rt::Picture& picture, int scale);
// Draws the part `part` (in pixels of the drawing) of a picture shown at a whole-number scale from (0, 0), each of
// its pixels a scale x scale block: only the picture's pixels under the part are drawn.
void drawPicturePart(QPainter& p, const QPixmap& pixmap, int scale, const QRect& part);
// A window icon made from a picture of the game at 16, 32, 48, 64, 128 and 256 pixels, scaled nearest-neighbour so
// that its pixel art keeps hard edges in task bars and window switchers at any size; null when it cannot be read.
QIcon iconAtAllSizes(const QString& resource);

}  // namespace valdoria::qt
