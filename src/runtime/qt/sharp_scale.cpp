#include "runtime/qt/sharp_scale.h"

#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QtGlobal>
#include <cmath>

namespace valdoria::qt {

namespace {

// A hair's breadth, so that 1.9999999 counts as 2 and 2.0000001 does not ask for 3.
constexpr double kNear = 1e-6;
double factorAsked = 1.0;
// QT_ENABLE_HIGHDPI_SCALING as it was before showAtScale, for forgetShownScale.
QByteArray scalingBefore;

}  // namespace

bool isWholeScale(double scale) { return std::abs(scale - std::round(scale)) < kNear; }

SharpScale sharpScale(double scale) {
    if (!(scale >= 1.0)) return {};
    if (isWholeScale(scale)) return {static_cast<int>(std::lround(scale)), 1.0};
    return {1, scale};
}

void showAtScale(double scale) {
    const SharpScale shown = sharpScale(scale);
    if (shown.qt == 1.0) return;
    factorAsked = shown.qt;
    scalingBefore = qgetenv("QT_ENABLE_HIGHDPI_SCALING");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(shown.qt, 'g', 10));
    // Qt applies its factor only with its scaling on, and as asked only with no rounding; the screens' own factors
    // are held at 1 (96 dots per inch), so that the player's scale is the only one.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    qputenv("QT_FONT_DPI", "96");
}

double shownFactor() { return factorAsked; }

void forgetShownScale() {
    if (factorAsked == 1.0) return;
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI"}) qunsetenv(name);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", scalingBefore);
    factorAsked = 1.0;
}

int blowUpFor(const QPaintDevice& device, int scale) {
    const double shown = scale * device.devicePixelRatioF();
    if (isWholeScale(shown)) return 0;
    return static_cast<int>(std::ceil(shown - kNear));
}

void drawSharp(QPainter& p, const QImage& picture, const QRect& source, const QRect& target, int blowUp) {
    QImage part = picture.copy(source);
    if (part.format() == QImage::Format_Indexed8) {
        part.convertTo(part.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    const QImage blocks = part.scaled(source.size() * blowUp, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, blocks);
    p.restore();
}

}  // namespace valdoria::qt
