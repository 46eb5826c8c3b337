#pragma once
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <optional>

#include "runtime/picture.h"

class QPainter;
class QRegion;
class QWidget;

namespace valdoria::qt {

// A PNG file read as PNG only: Qt loads no other image format's plugin (nor the JPEG library) to ask it whether it
// knows the file, as it does when it guesses the format. Null when it cannot be read.
QImage readPicture(const QString& resource);
// A picture of the game at its own size, kept once for every window that shows it; null when it cannot be read. An
// opaque one saved with a table of its colours (the pixel art's panels and backgrounds) is kept so, one byte a
// pixel: a quarter of the memory, drawn to the same pixels.
QImage sharedPicture(const rt::Picture& picture);
// The same, read afresh and kept by no one (a window's background, which goes with its window).
QImage loadPicture(const rt::Picture& picture);
// A mouse pointer of a picture at a whole-number scale, nearest-neighbour (a pointer cannot be scaled while drawn),
// with its hot spot in the centre; none when the picture cannot be read.
std::optional<QCursor> pointerCursor(const rt::Picture& picture, int scale);
// Draws the part `part` (in pixels of the drawing) of a picture shown at a whole-number scale from (0, 0), each of
// its pixels a scale x scale block: only the picture's pixels under the part are drawn.
void drawPicturePart(QPainter& p, const QImage& picture, int scale, const QRect& part);
void drawPicturePart(QPainter& p, const QImage& picture, int scale, const QRegion& part);
// A window icon made from a picture of the game at 16, 32, 48, 64, 128 and 256 pixels, scaled nearest-neighbour so
// that its pixel art keeps hard edges in task bars and window switchers at any size; null when it cannot be read.
QIcon iconAtAllSizes(const QString& resource);
// Gives a window (null: the application, for the windows without one of their own) the icon of a picture: at 16, 32
// and 48 pixels until the game has drawn its first frame, and at every size of iconAtAllSizes right after it.
void giveWindowIcon(QWidget* window, const QString& resource);

}  // namespace valdoria::qt
