// The real battle window on the desktop host, and its drawing into a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QTemporaryDir>

#include "runtime/convert.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/render.h"
#include "windows/game.h"

namespace valdoria::qt {
namespace {

QSize windowPixels(rt::Form& form, int scale) {
    return {toPixels(rt::ReadNum(*form.getProperty("Width")), scale),
            toPixels(rt::ReadNum(*form.getProperty("Height")), scale)};
}

TEST(BattleWindow, ShowsOnTheDesktopAndRendersAsShown) {
    DesktopHost host;
    Game game(host);
    host.attach(game.rt);
    host.run([&] { game.frmMain.show(); });
    QApplication::processEvents();

    FormWindow* window = host.windowOf(game.frmMain);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->size(), windowPixels(game.frmMain, host.scale()));
    ASSERT_NE(window->menuBar(), nullptr);
    EXPECT_EQ(window->menuBar()->actions().size(), 2);  // File and Sound

    // The battlefield picture lies at its twips position below the menu bar, at the host's scale.
    QWidget* field = host.widgetOf(game.frmMain.imgfightbg);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->geometry(), QRect(0, 56 * host.scale(), 480 * host.scale(), 296 * host.scale()));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = dir.filePath("frmMain.png");
    auto error = renderFormToPng(game.frmMain, path.toStdString());
    ASSERT_FALSE(error) << *error;
    QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), windowPixels(game.frmMain, 1));
    // Drawn at scale 1, the battlefield's own pixels appear one for one below the menu bar.
    QImage battlefield(QString::fromStdString(art::battlefield().resource));
    int top = window->menuBar()->height() / host.scale() + 56;
    EXPECT_EQ(picture.pixelColor(10, top + 200), battlefield.pixelColor(10, 200));
}

TEST(Render, ReportsAFileThatCannotBeWritten) {
    DesktopHost host;
    Game game(host);
    auto error = renderFormToPng(game.frmBegin, "/nonexistent-folder/title.png");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("/nonexistent-folder/title.png"), std::string::npos);
    EXPECT_FALSE(game.frmBegin.loaded());  // drawing a window does not load it
}

}  // namespace
}  // namespace valdoria::qt
