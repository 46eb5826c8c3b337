// A scale that is not a whole number: what the game lays out at, and pictures drawn by the sharp method (blown up by
// whole blocks to the whole number above, then one smooth step down).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "runtime/qt/form_window.h"
#include "runtime/qt/sharp_scale.h"
#include "runtime/qt/surface_windows.h"

namespace valdoria::qt {
namespace {

TEST(SharpScale, AWholeScaleIsTheGamesOwnAndAFractionIsQtsOnTopOfScaleOne) {
    struct Case {
        double scale;
        int game;
        double qt;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {1.9999999, 2, 1}, {1.5, 1, 1.5}, {2.25, 1, 2.25}, {0.5, 1, 1}};
    for (const Case& c : cases) {
        const SharpScale shown = sharpScale(c.scale);
        EXPECT_EQ(shown.game, c.game) << c.scale;
        EXPECT_DOUBLE_EQ(shown.qt, c.qt) << c.scale;
    }
}

TEST(SharpScale, PicturesAreBlownUpToTheWholeNumberAboveWhatTheScreenShows) {
    struct Case {
        double ratio;  // the device's pixels per drawn pixel
        int scale;     // the game's scale
        int blowUp;    // 0: drawn as ever
    } cases[] = {{1, 1, 0}, {1, 3, 0}, {2, 1, 0}, {1.5, 1, 2}, {2.25, 1, 3}, {1.25, 2, 3}};
    for (const Case& c : cases) {
        QImage device(8, 8, QImage::Format_ARGB32_Premultiplied);
        device.setDevicePixelRatio(c.ratio);
        EXPECT_EQ(blowUpFor(device, c.scale), c.blowUp) << c.ratio << " x " << c.scale;
    }
}

// Four picture pixels in a row, red, green, blue, white, shown 1.5 times (six screen pixels): blown up to eight
// and brought down smoothly, the middle two screen pixels are pure green and pure blue and only the seams between
// red and green and between blue and white are blended; drawn smoothly from the picture's own four pixels, green
// and blue would blend into each other instead.
TEST(SharpScale, ThePicturesPixelsStayEvenBlocksWithBlendedSeams) {
    QImage row(4, 1, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int x = 0; x < 4; ++x) row.setPixel(x, 0, colours[x]);
    QImage shown(6, 2, QImage::Format_RGB32);
    shown.fill(Qt::black);
    shown.setDevicePixelRatio(1.5);
    {
        QPainter p(&shown);
        drawPicturePart(p, row, 1, QRect(0, 0, 4, 1));
    }
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    const QRgb expected[] = {colours[0], qRgb(128, 128, 0), colours[1], colours[2], qRgb(128, 128, 255), colours[3]};
    for (int x = 0; x < 6; ++x) {
        EXPECT_TRUE(near(shown.pixel(x, 0), expected[x])) << x << ": " << std::hex << shown.pixel(x, 0);
    }
}

// Full screen: the battle window as large as fits, at a whole scale where one comes within a tenth of that.
TEST(SharpScale, FullScreenFitsTheBattleWindowWholeWithinATenthElseSharp) {
    struct Case {
        QSize screen;
        int scale;
        double step;
    } cases[] = {
        {{1920, 1080}, 2, 1.0},        {{3840, 2160}, 4, 1.0},          {{2560, 1440}, 3, 1440.0 / 518 / 3},
        {{1280, 800}, 2, 800.0 / 518 / 2}, {{1366, 768}, 2, 768.0 / 518 / 2}, {{1280, 1024}, 2, 1024.0 / 518 / 2},
        {{400, 300}, 1, 300.0 / 518},
    };
    for (const Case& c : cases) {
        SurfaceFit fit = fitOnScreen(QSize(477, 518), c.screen);
        EXPECT_EQ(fit.scale, c.scale) << c.screen.width() << "x" << c.screen.height();
        EXPECT_NEAR(fit.step, c.step, 1e-9) << c.screen.width() << "x" << c.screen.height();
    }
}

}  // namespace
}  // namespace valdoria::qt
