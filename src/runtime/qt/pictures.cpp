#include "runtime/qt/pictures.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "runtime/qt/sharp_scale.h"
#include "runtime/qt/widget_parts.h"

namespace valdoria::qt {

namespace {

bool everyPixelOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) return false;
        }
    }
    return true;
}

}  // namespace

QPixmap loadPicture(const rt::Picture& picture) {
    QImage image(qs(picture.resource));
    if (image.isNull()) return {};
    // A picture saved with an alpha channel that it does not use (the backgrounds) is kept without one: drawing it
    // is then a plain copy, and the image showing it hides what lies below.
    if (image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (everyPixelOpaque(image)) image = image.convertToFormat(QImage::Format_RGB32);
    }
    return QPixmap::fromImage(std::move(image));
}

QPixmap sharedPicture(const rt::Picture& picture) {
    static QHash<QString, QPixmap> cache;
    QString key = qs(picture.resource);
    auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    QPixmap pixmap = loadPicture(picture);
    cache.insert(key, pixmap);
    return pixmap;
}

std::optional<QCursor> pointerCursor(const rt::Picture& picture, int scale) {
    // Made once for each picture and scale: the title's pointer changes every few ticks, and a cursor made afresh
    // each time would be a new one for the X server too.
    static QHash<QString, QCursor> cursors;
    QString key = qs(picture.resource) + QLatin1Char('@') + QString::number(scale);
    auto found = cursors.constFind(key);
    if (found != cursors.constEnd()) return *found;
    QPixmap pixmap = sharedPicture(picture);
    if (pixmap.isNull()) return std::nullopt;
    if (scale > 1) pixmap = pixmap.scaled(pixmap.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCursor cursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);  // hot spot in the centre
    cursors.insert(key, cursor);
    return cursor;
}

void drawPicturePart(QPainter& p, const QPixmap& pixmap, int scale, const QRect& part) {
    if (pixmap.isNull() || scale < 1) return;
    // The picture's whole pixels that cover the part (which lies in the widget, at or right of and below 0), each
    // drawn as a scale x scale block.
    QRect source = QRect(QPoint(part.left() / scale, part.top() / scale),
                         QPoint(part.right() / scale, part.bottom() / scale)) &
                   pixmap.rect();
    if (source.isEmpty()) return;
    // Shown through a smooth step down (a scale that is not a whole number): blown up by whole blocks first, so that
    // the step blends even blocks instead of the picture's own pixels.
    const int blowUp = p.device() ? blowUpFor(*p.device(), scale) : 0;
    if (blowUp > 0) {
        drawSharp(p, pixmap, source, QRect(source.topLeft() * scale, source.size() * scale), blowUp);
        return;
    }
    if (scale == 1) {
        p.drawPixmap(source.topLeft(), pixmap, source);
        return;
    }
    // Scaled in bands of fewer than 32768 drawn pixels and 96 drawn lines: Qt hands a larger scaled copy (by
    // pixels, or by lines where it blends line by line) to its thread pool and waits for it, which wakes several
    // threads for work that takes microseconds.
    constexpr int kLargestBand = 32767;
    constexpr int kMostLines = 95;
    int rows = std::max(1, std::min(kLargestBand / (source.width() * scale * scale), kMostLines / scale));
    for (int top = source.top(); top <= source.bottom(); top += rows) {
        QRect band(source.left(), top, source.width(), std::min(rows, source.bottom() + 1 - top));
        p.drawPixmap(QRect(band.topLeft() * scale, band.size() * scale), pixmap, band);
    }
}

QIcon iconAtAllSizes(const QString& resource) {
    static QHash<QString, QIcon> made;
    auto found = made.constFind(resource);
    if (found != made.constEnd()) return *found;
    QIcon icon;
    QImage source(resource);
    if (!source.isNull()) {
        for (int side : {16, 32, 48, 64, 128, 256}) {
            icon.addPixmap(QPixmap::fromImage(source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        }
    }
    made.insert(resource, icon);
    return icon;
}

}  // namespace valdoria::qt
