#include "runtime/qt/pictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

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

QImage readPicture(const QString& resource) {
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage loadPicture(const rt::Picture& picture) {
    QImage image = readPicture(qs(picture.resource));
    if (image.isNull()) return {};
    // The backgrounds and panels are saved without an alpha channel and with a table of their colours, and kept so:
    // one byte a pixel. One saved with an alpha channel that it does not use is kept without one too (converted in
    // place): the image showing it then hides what lies below. The others are kept premultiplied, the form Qt
    // blends from.
    if (image.format() == QImage::Format_Indexed8 && !image.hasAlphaChannel()) return image;
    if (image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_ARGB32);
        image.convertTo(everyPixelOpaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    } else if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
    return image;
}

QImage sharedPicture(const rt::Picture& picture) {
    static QHash<QString, QImage> cache;
    QString key = qs(picture.resource);
    auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    QImage image = loadPicture(picture);
    cache.insert(key, image);
    return image;
}

std::optional<QCursor> pointerCursor(const rt::Picture& picture, int scale) {
    // Made once for each picture and scale: the title's pointer changes every few ticks, and a cursor made afresh
    // each time would be a new one for the X server too.
    static QHash<QString, QCursor> cursors;
    QString key = qs(picture.resource) + QLatin1Char('@') + QString::number(scale);
    auto found = cursors.constFind(key);
    if (found != cursors.constEnd()) return *found;
    QPixmap pixmap = QPixmap::fromImage(sharedPicture(picture));
    if (pixmap.isNull()) return std::nullopt;
    if (scale > 1) pixmap = pixmap.scaled(pixmap.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCursor cursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);  // hot spot in the centre
    cursors.insert(key, cursor);
    return cursor;
}

namespace {

// A part of an opaque picture kept with a colour table, as plain pixels at a whole-number scale. Qt draws such a
// picture pixel by pixel through its general path; from plain pixels it copies whole lines.
QImage plainPixels(const QImage& indexed, const QRect& part, int scale) {
    QImage out(part.size() * scale, QImage::Format_RGB32);
    const QList<QRgb> colours = indexed.colorTable();
    for (int y = 0; y < part.height(); ++y) {
        const uchar* from = indexed.constScanLine(part.top() + y) + part.left();
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y * scale));
        for (int x = 0; x < part.width(); ++x) std::fill_n(to + x * scale, scale, colours[from[x]]);
        for (int copy = 1; copy < scale; ++copy) {
            std::copy_n(out.constScanLine(y * scale), out.bytesPerLine(), out.scanLine(y * scale + copy));
        }
    }
    return out;
}

}  // namespace

void drawPicturePart(QPainter& p, const QImage& picture, int scale, const QRect& part) {
    if (picture.isNull() || scale < 1) return;
    // The picture's whole pixels that cover the part (which lies in the widget, at or right of and below 0), each
    // drawn as a scale x scale block.
    QRect source = QRect(QPoint(part.left() / scale, part.top() / scale),
                         QPoint(part.right() / scale, part.bottom() / scale)) &
                   picture.rect();
    if (source.isEmpty()) return;
    // Shown through a smooth step down (a scale that is not a whole number): blown up by whole blocks first, so that
    // the step blends even blocks instead of the picture's own pixels.
    const int blowUp = p.device() ? blowUpFor(*p.device(), scale) : 0;
    if (blowUp > 0) {
        drawSharp(p, picture, source, QRect(source.topLeft() * scale, source.size() * scale), blowUp);
        return;
    }
    // Drawn in bands of fewer than 32768 drawn pixels and 96 drawn lines, also at scale 1: Qt hands a larger copy (a
    // scaled one by pixels, any by lines where it blends line by line) to its thread pool and waits for it, which
    // starts and wakes several threads for work that takes microseconds.
    constexpr int kLargestBand = 32767;
    constexpr int kMostLines = 95;
    int rows = std::max(1, std::min(kLargestBand / (source.width() * scale * scale), kMostLines / scale));
    for (int top = source.top(); top <= source.bottom(); top += rows) {
        QRect band(source.left(), top, source.width(), std::min(rows, source.bottom() + 1 - top));
        if (picture.format() == QImage::Format_Indexed8) {
            p.drawImage(band.topLeft() * scale, plainPixels(picture, band, scale));
        } else {
            p.drawImage(QRect(band.topLeft() * scale, band.size() * scale), picture, band);
        }
    }
}

void drawPicturePart(QPainter& p, const QImage& picture, int scale, const QRegion& part) {
    // Rectangle by rectangle: where the part is no rectangle (a window's opaque pictures are cut out of what lies
    // below them), Qt blends a picture drawn across it span by span, and hands a hundred spans to its thread pool.
    for (const QRect& rect : part) drawPicturePart(p, picture, scale, rect);
}

namespace {

// A picture enlarged a whole number of times, nearest-neighbour: each pixel a times x times block. Made by hand:
// QImage::scaled draws through QPainter, which hands a picture this large to Qt's thread pool (starting its
// threads) for work of microseconds.
QImage enlarged(const QImage& source, int times) {
    QImage out(source.size() * times, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / times));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) to[x] = from[x / times];
    }
    return out;
}

// Whether the game has drawn its first frame. Until then the game's icons have their small sizes only: making
// the large ones and sending them (most of a 358 KB property) would hold up the first window's showing. Right
// after it, the windows shown by then are sent every size.
class FirstFrameWatch : public QObject {
public:
    static bool drawn() {
        static QPointer<FirstFrameWatch> watch;
        if (!watch && !drawn_) {
            watch = new FirstFrameWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return drawn_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                drawn_ = true;
                sendEverySize();
                deleteLater();
            });
        }
        return false;
    }

private:
    using QObject::QObject;
    static void sendEverySize();
    static inline bool drawn_ = false;
};

// The game's icon, made at a size when Qt asks for it (as it sends the icon to the window system) and kept by no one:
// the icon holds only its picture. Each size is the picture scaled nearest-neighbour, the very desktop icon of
// that size, so that its pixel art keeps hard edges in task bars and window switchers.
class PixelArtIconEngine : public QIconEngine {
public:
    PixelArtIconEngine(QImage source, bool allSizesAtOnce) : source_(std::move(source)), allAtOnce_(allSizesAtOnce) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override { return QPixmap::fromImage(at(size)); }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        p->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : {16, 32, 48, 64, 128, 256}) {
            if (side <= 48 || allAtOnce_ || FirstFrameWatch::drawn()) sizes << QSize(side, side);
        }
        return sizes;
    }
    QIconEngine* clone() const override { return new PixelArtIconEngine(source_, allAtOnce_); }
    QString key() const override { return QStringLiteral("valdoria-pixel-art"); }

private:
    QImage at(const QSize& size) const {
        if (size == source_.size()) return source_;
        if (size.width() % source_.width() == 0 && size == source_.size() * (size.width() / source_.width())) {
            return enlarged(source_, size.width() / source_.width());
        }
        return source_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    QImage source_;
    bool allAtOnce_;
};

// The icons made, each once for a picture: with all sizes at once, or with the small ones until the first frame.
QHash<QString, QIcon>& madeIcons(bool allSizesAtOnce) {
    static QHash<QString, QIcon> made[2];
    return made[allSizesAtOnce];
}

QIcon madeIcon(const QString& resource, bool allSizesAtOnce) {
    QHash<QString, QIcon>& made = madeIcons(allSizesAtOnce);
    auto found = made.constFind(resource);
    if (found != made.constEnd()) return *found;
    QIcon icon;
    QImage source = readPicture(resource);
    if (!source.isNull()) {
        icon = QIcon(new PixelArtIconEngine(source.convertToFormat(QImage::Format_ARGB32), allSizesAtOnce));
    }
    made.insert(resource, icon);
    return icon;
}

void FirstFrameWatch::sendEverySize() {
    // Only an X server takes a window's icon sizes; elsewhere the windows' icons already answer with every size.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    QSet<qint64> growing;
    for (const QIcon& icon : madeIcons(false)) growing.insert(icon.cacheKey());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QWindow* native = window->windowHandle();
        if (native && growing.contains(window->windowIcon().cacheKey())) native->setIcon(window->windowIcon());
    }
}

}  // namespace

QIcon iconAtAllSizes(const QString& resource) { return madeIcon(resource, true); }

void giveWindowIcon(QWidget* window, const QString& resource) {
    QIcon icon = madeIcon(resource, false);
    if (icon.isNull()) return;
    if (window) window->setWindowIcon(icon);
    else QApplication::setWindowIcon(icon);
}


}  // namespace valdoria::qt
