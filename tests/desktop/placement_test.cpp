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

std::string rectText(const QRect& r) {
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
           std::to_string(r.height());
}

// What the player must see on the battle window drawn at `scale` with its frame at `battle`, on the screen, as
// the desktop host hands it to the placement: its shown labels, pictures and shapes.
std::vector<QRect> shownOnBattleWindow(FormWindow& window, const QRect& battle) {
    std::vector<QRect> parts;
    for (rt::Control* control : window.form().controls()) {
        rt::ControlKind kind = control->kind();
        QWidget* widget = window.widgetOf(*control);
        if ((kind == rt::ControlKind::Label || kind == rt::ControlKind::Image || kind == rt::ControlKind::Shape) &&
            widget && widget->isVisibleTo(&window) && !widget->rect().isEmpty()) {
            parts.push_back(QRect(battle.topLeft() + widget->mapTo(&window, QPoint(0, 0)), widget->size()));
        }
    }
    return parts;
}

// The command window's frame when the battle window's frame is `battle`, on a screen whose free area is `area`,
// as the desktop host works it out, with the window manager's `frame` around it.
QRect commandWindowOn(const QRect& area, int scale, const QRect& battle, Game& game,
                      const QMargins& frame = kOpenboxFrame) {
    QSize inside(toPixels(game.frmAttack.design().width, scale), toPixels(game.frmAttack.design().height, scale));
    QPoint offset = offsetFromCentredOwner(QPointF(game.frmAttack.design().left, game.frmAttack.design().top),
                                           QSizeF(game.frmMain.width(), game.frmMain.height()), scale);
    FormWindow window(game.frmMain, scale, {});
    return placeOwnedWindow(area, battle, QRect(battle.topLeft() + offset, inside.grownBy(frame)),
                            shownOnBattleWindow(window, battle));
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
    // The battle window centred on the free area, as the host opens it, or where the player dragged it.
    const Case cases[] = {
        // Beside it on the right, bottoms level, wherever there is room.
        {"1024x768", QRect(0, 0, 1024, 768), 1, QRect(273, 124, 477, 518), QRect(750, 494, 193, 148), ""},
        {"1366x768", QRect(0, 0, 1366, 768), 1, QRect(444, 124, 477, 518), QRect(921, 494, 193, 148), ""},
        {"1280x1024", QRect(0, 0, 1280, 1024), 1, QRect(401, 252, 477, 518), QRect(878, 622, 193, 148), ""},
        {"1920x1080", QRect(0, 0, 1920, 1080), 2, QRect(482, 21, 954, 1036), QRect(1436, 782, 384, 275), ""},
        {"2560x1440", QRect(0, 0, 2560, 1440), 2, QRect(802, 201, 954, 1036), QRect(1756, 962, 384, 275), ""},
        {"3840x2160", QRect(0, 0, 3840, 2160), 4, QRect(965, 43, 1908, 2072), QRect(2873, 1586, 766, 529), ""},
        // A 48 pixel panel at the bottom of a 1920 x 1080 screen leaves room for scale 1 only.
        {"1920x1080, panel 48", QRect(0, 0, 1920, 1032), 1, QRect(721, 256, 477, 518), QRect(1198, 626, 193, 148),
         ""},
        // Dragged right, with too little room left of the screen's edge: on the left.
        {"1920x1080, dragged to 600 30", QRect(0, 0, 1920, 1080), 2, QRect(600, 30, 954, 1036),
         QRect(216, 791, 384, 275), ""},
        {"1920x1080, top right corner", QRect(0, 0, 1920, 1080), 2, QRect(966, 0, 954, 1036),
         QRect(582, 761, 384, 275), ""},
        {"1920x1080, top left corner", QRect(0, 0, 1920, 1080), 2, QRect(0, 0, 954, 1036), QRect(954, 761, 384, 275),
         ""},
        {"1920x1080, bottom right corner", QRect(0, 0, 1920, 1080), 2, QRect(966, 44, 954, 1036),
         QRect(582, 805, 384, 275), ""},
        // Half off the screen's bottom: beside it, pulled up inside the screen.
        {"1280x1024, dragged low", QRect(0, 0, 1280, 1024), 1, QRect(60, 800, 477, 518), QRect(537, 876, 193, 148),
         ""},
        // No room on either side: below it, then above it, right edges level.
        {"1000x1400, no side", QRect(0, 0, 1000, 1400), 2, QRect(23, 0, 954, 1036), QRect(593, 1036, 384, 275), ""},
        {"1000x1400, low", QRect(0, 0, 1000, 1400), 2, QRect(23, 364, 954, 1036), QRect(593, 89, 384, 275), ""},
        // Room on no side: over the battle window, where it covers the least (the ally's turn hand's corner).
        {"800x600", QRect(0, 0, 800, 600), 1, QRect(161, 40, 477, 518), QRect(607, 452, 193, 148), "imgallyhand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        int scale = chooseScale(c.area.size());
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(c.battle.size(), kBattleWindowPixels * scale);
        QRect command = commandWindowOn(c.area, scale, c.battle, game);
        EXPECT_EQ(rectText(command), rectText(c.command));
        EXPECT_TRUE(c.area.contains(command));
        EXPECT_EQ(coveredBy(command, c.battle, scale, game), c.covered);
    }
    // The host centres the battle window on the free area.
    for (const Case& c : {cases[0], cases[3], cases[6]}) {
        QSize size(kBattleWindowPixels * c.scale);
        EXPECT_EQ(QRect(c.area.center() - QPoint(size.width() / 2, size.height() / 2), size), c.battle) << c.screen;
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
