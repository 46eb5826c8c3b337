// Where the command window opens beside the battle window, on the screens players have, and whether it then
// covers what the player must see on the battle window.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "runtime/headless_host.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/placement.h"
#include "must_see.h"
#include "windows/game.h"

namespace valdoria::qt {
namespace {

// The frame openbox's default theme puts around a window with a title: 1 pixel on the sides and below, 20 above.
const QMargins kOpenboxFrame(1, 20, 1, 1);

// The command window's frame when the battle window's frame is `battle`, on a screen whose free area is `area`,
// as the desktop host works it out, with the window manager's `frame` around it.
QRect commandWindowOn(const QRect& area, int scale, const QRect& battle, Game& game,
                      const QMargins& frame = kOpenboxFrame) {
    QSize inside(toPixels(game.frmAttack.design().width, scale), toPixels(game.frmAttack.design().height, scale));
    QPoint offset = offsetFromCentredOwner(QPointF(game.frmAttack.design().left, game.frmAttack.design().top),
                                           QSizeF(game.frmMain.width(), game.frmMain.height()), scale);
    return placeOwnedWindow(area, battle, offset, inside.grownBy(frame));
}

// The names of what the command window covers on the battle window drawn at `scale` at `battle`.
std::string coveredBy(const QRect& command, const QRect& battle, int scale, Game& game) {
    FormWindow window(game.frmMain, scale, {});
    std::vector<std::string> missing;
    std::string covered = coveredOnBattleWindow(command, battle.topLeft(), window, &missing);
    for (const std::string& name : missing) ADD_FAILURE() << "no widget for " << name;
    return covered;
}

TEST(Placement, CommandWindowFromTheBattleWindow) {
    // The offset of its place on the 800 x 600 screen of its day: 3803 x 6660 twips from the battle window.
    EXPECT_EQ(offsetFromCentredOwner(QPointF(6225, 7275), QSizeF(7155, 7770), 1), QPoint(254, 444));
    EXPECT_EQ(offsetFromCentredOwner(QPointF(6225, 7275), QSizeF(7155, 7770), 2), QPoint(507, 888));

    rt::HeadlessHost host;
    Game game(host);
    game.rt.dispatch([&] { game.frmMain.load(); });
    ASSERT_EQ(game.frmMain.width(), 7155);

    struct Case {
        const char* screen;
        QRect area;  // the screen's free area
        int scale;
        QRect battle, command;  // frames on the screen
        const char* covered;    // what the command window covers on the battle window
    };
    const Case cases[] = {
        // Too small to hold it at its place or beside: its place, pulled up inside the screen, over the ally's row.
        {"800x600", QRect(0, 0, 800, 600), 1, QRect(161, 40, 477, 518), QRect(415, 452, 193, 148),
         "lblallyname lblallylife lblAMaxlife mblallymp mblallympMax infoCase(6) infoCase(10) Shape1(1) shpAA "
         "imgallyhand"},
        // Its place, below the party's rows, over the battle window's bottom right corner.
        {"1024x768", QRect(0, 0, 1024, 768), 1, QRect(273, 124, 477, 518), QRect(527, 568, 193, 148), ""},
        {"1366x768", QRect(0, 0, 1366, 768), 1, QRect(444, 124, 477, 518), QRect(698, 568, 193, 148), ""},
        {"1280x1024", QRect(0, 0, 1280, 1024), 1, QRect(401, 252, 477, 518), QRect(655, 696, 193, 148), ""},
        // Scale 2: its place runs off the screen's bottom; beside the battle window, bottoms level.
        {"1920x1080", QRect(0, 0, 1920, 1080), 2, QRect(482, 21, 954, 1036), QRect(1436, 782, 384, 275), ""},
        {"2560x1440", QRect(0, 0, 2560, 1440), 2, QRect(802, 201, 954, 1036), QRect(1309, 1089, 384, 275), ""},
        {"3840x2160", QRect(0, 0, 3840, 2160), 4, QRect(965, 43, 1908, 2072), QRect(2873, 1586, 766, 529), ""},
        // A 48 pixel panel at the bottom of a 1920 x 1080 screen leaves room for scale 1 only.
        {"1920x1080, panel 48", QRect(0, 0, 1920, 1032), 1, QRect(721, 256, 477, 518), QRect(975, 700, 193, 148),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        int scale = chooseScale(c.area.size());
        EXPECT_EQ(scale, c.scale);
        // Centred on the free area, as the host centres it.
        QSize battleSize(kBattleWindowPixels * scale);
        QRect battle(c.area.center() - QPoint(battleSize.width() / 2, battleSize.height() / 2), battleSize);
        EXPECT_EQ(battle, c.battle);
        QRect command = commandWindowOn(c.area, scale, battle, game);
        EXPECT_EQ(command, c.command);
        EXPECT_TRUE(c.area.contains(command));
        EXPECT_EQ(coveredBy(command, battle, scale, game), c.covered);
    }
}

// The frames the desktops' window managers put around the command window (their _NET_FRAME_EXTENTS as measured
// under Xvfb, Debian 12): on each common screen it covers nothing the player must see and stays on the screen.
TEST(Placement, NoDesktopsFrameCoversTheBattle) {
    rt::HeadlessHost host;
    Game game(host);
    game.rt.dispatch([&] { game.frmMain.load(); });
    const std::pair<const char*, QMargins> frames[] = {{"openbox 3.6", QMargins(1, 22, 1, 1)},
                                                       {"xfwm4 4.18", QMargins(5, 29, 5, 5)},
                                                       {"kwin_x11 5.27", QMargins(0, 41, 0, 0)},
                                                       {"mutter 43", QMargins(0, 35, 0, 0)}};
    for (const auto& [desktop, frame] : frames) {
        for (QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
            SCOPED_TRACE(std::string(desktop) + " at " + std::to_string(screen.width()) + "x" +
                         std::to_string(screen.height()));
            QRect area(QPoint(0, 0), screen);
            int scale = chooseScale(screen);
            QSize battleSize(kBattleWindowPixels * scale);
            QRect battle(area.center() - QPoint(battleSize.width() / 2, battleSize.height() / 2), battleSize);
            QRect command = commandWindowOn(area, scale, battle, game, frame);
            EXPECT_TRUE(area.contains(command));
            EXPECT_EQ(coveredBy(command, battle, scale, game), "");
        }
    }
}

TEST(Placement, PulledInsideKeepsTheTopLeftCornerOnTheScreen) {
    QRect area(0, 0, 800, 600);
    EXPECT_EQ(pulledInside(area, QRect(700, 550, 200, 100)), QRect(600, 500, 200, 100));
    EXPECT_EQ(pulledInside(area, QRect(-50, -20, 200, 100)), QRect(0, 0, 200, 100));
    // Larger than the screen: its top-left corner stays on it.
    EXPECT_EQ(pulledInside(area, QRect(300, 200, 1000, 700)), QRect(0, 0, 1000, 700));
    EXPECT_EQ(pulledInside(QRect(0, 40, 800, 560), QRect(10, 0, 100, 100)), QRect(10, 40, 100, 100));
}

}  // namespace
}  // namespace valdoria::qt
