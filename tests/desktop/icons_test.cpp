// The desktop icons made from the windows' icon: every size there, with the hard pixel edges of nearest-neighbour
// scaling (no blended colours), and the 32 px one the windows' own icon.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <cmath>

#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "windows/game.h"

namespace {

QImage loaded(const QString& file) { return QImage(file).convertToFormat(QImage::Format_ARGB32); }

QString iconFile(int size) { return QString("%1/%2x%2/apps/valdoria.png").arg(VALDORIA_ICON_DIR).arg(size); }

class DesktopIconTest : public ::testing::TestWithParam<int> {};

TEST_P(DesktopIconTest, EachPixelIsASourcePixelOfTheAreaItCovers) {
    const int size = GetParam();
    const QImage source = loaded(":/pictures/icon.png");
    const QImage icon = loaded(iconFile(size));
    ASSERT_FALSE(source.isNull());
    ASSERT_EQ(icon.size(), QSize(size, size)) << iconFile(size).toStdString();
    const double step = double(source.width()) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool found = false;
            const int x0 = int(std::floor(x * step)), x1 = int(std::ceil((x + 1) * step));
            const int y0 = int(std::floor(y * step)), y1 = int(std::ceil((y + 1) * step));
            for (int sy = y0; sy < y1 && !found; ++sy) {
                for (int sx = x0; sx < x1 && !found; ++sx) found = source.pixel(sx, sy) == icon.pixel(x, y);
            }
            ASSERT_TRUE(found) << size << " px icon, pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopIconTest, ::testing::Values(16, 32, 48, 64, 128, 256));

TEST(DesktopIcon, The32PixelIconIsTheWindowsIcon) {
    EXPECT_EQ(loaded(iconFile(32)), loaded(":/pictures/icon.png"));
}

// Task bars and window switchers pick the size they draw: every window carries the desktop icons' sizes, each
// the very picture of the desktop icon of that size. The sizes above 48 px come once the first frame is drawn.
TEST_P(DesktopIconTest, TheWindowsCarryTheDesktopIconAtThisSize) {
    const int size = GetParam();
    valdoria::qt::DesktopHost host{valdoria::qt::DesktopHost::Clock::Virtual};
    valdoria::Game game(host);
    host.attach(game.rt);
    host.run([&] { game.start(); });
    const QIcon icon = host.windowOf(game.frmBegin)->windowIcon();
    QElapsedTimer waited;
    waited.start();
    while (!icon.availableSizes().contains(QSize(size, size)) && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32), loaded(iconFile(size)));
}

}  // namespace
