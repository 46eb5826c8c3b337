// The game's accessibility objects inside the process: the game's view is never asked while no screen reader runs,
// and the tree a reader gets once one does (the desktop test over AT-SPI reads the same through the bus).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QStringList>
#include <memory>

#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/screen_reader_bridge.h"
#include "windows/game.h"
#include "windows/screen_reader.h"

namespace valdoria::qt {
namespace {

// The game's view, counting how often it is asked.
struct CountingView : rt::ScreenReaderView {
    explicit CountingView(Game& game, int& asked) : inner(game), asked(asked) {}
    std::optional<rt::ReadOut> readOut(const rt::Control& c) override { return ++asked, inner.readOut(c); }
    std::string paneName(const rt::Form& form) override { return ++asked, inner.paneName(form); }
    std::vector<std::string> news() override { return ++asked, inner.news(); }
    std::string partyState() override { return ++asked, inner.partyState(); }
    GameScreenReader inner;
    int& asked;
};

struct ScreenReaderObjects : ::testing::Test {
    DesktopHost host{DesktopHost::Clock::Virtual};
    Game game{host};
    int asked = 0;
    void SetUp() override {
        host.attach(game.rt);
        installScreenReader(host, game.rt, std::make_unique<CountingView>(game, asked));
        host.run([&] { game.start(); });
        host.run([&] { game.frmBegin.lblBattle.click(); });
        QApplication::processEvents();
    }
    QAccessibleInterface* pane(const rt::Form& form) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(host.windowOf(form));
        for (int i = 0; window && i < window->childCount(); ++i) {
            if (window->child(i)->object() == host.windowOf(form)->inside()) return window->child(i);
        }
        return nullptr;
    }
};

// Qt 6.4 looks up an accessibility object for every widget it shows, screen reader or not (as it did before the
// game had objects of its own); the game's stay empty shells that read nothing until a reader asks them.
TEST_F(ScreenReaderObjects, NothingIsReadWhileNoScreenReaderRuns) {
    ASSERT_FALSE(QAccessible::isActive());
    host.advance(10000);  // turns, hits and the status line's changes, all synced
    announcePartyState();
    EXPECT_EQ(asked, 0);
}

TEST_F(ScreenReaderObjects, TheBattleWindowReadsInOrderAndItsNamesAim) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(host.windowOf(game.frmMain));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Valdoria RPG");
    QAccessibleInterface* inside = pane(game.frmMain);
    ASSERT_NE(inside, nullptr);
    QStringList roles;
    for (int i = 0; i < inside->childCount(); ++i) {
        QAccessibleInterface* child = inside->child(i);
        EXPECT_EQ(inside->indexOfChild(child), i);
        roles << QString::number(child->role());
    }
    // The status line first, then each monster (name, picture), then each member (name, picture, life, gauge).
    auto r = [](QAccessible::Role role) { return QString::number(role); };
    EXPECT_EQ(roles, (QStringList{r(QAccessible::StatusBar), r(QAccessible::Button), r(QAccessible::Graphic),
                                  r(QAccessible::Button), r(QAccessible::Graphic), r(QAccessible::Button),
                                  r(QAccessible::Graphic), r(QAccessible::Button), r(QAccessible::Graphic),
                                  r(QAccessible::Button), r(QAccessible::Graphic), r(QAccessible::StaticText),
                                  r(QAccessible::ProgressBar), r(QAccessible::Button), r(QAccessible::Graphic),
                                  r(QAccessible::StaticText), r(QAccessible::ProgressBar)}));
    QAccessibleInterface* gauge = inside->child(12);
    ASSERT_NE(gauge->valueInterface(), nullptr);
    EXPECT_EQ(gauge->valueInterface()->maximumValue().toDouble(), 60);

    // Pressing the second monster's name aims at it, as its click does.
    QAccessibleInterface* second = inside->child(3);
    ASSERT_NE(second->actionInterface(), nullptr);
    EXPECT_EQ(second->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_FALSE(second->state().selected);
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_TRUE(game.frmMain.optmon2.props().value);
    EXPECT_TRUE(second->state().selected);

    // A fallen monster leaves the tree with its picture.
    game.frmMain.lblmon2hp.setCaption("-1");
    host.advance(60);
    EXPECT_EQ(inside->childCount(), 15);
    EXPECT_EQ(inside->indexOfChild(second), -1);
}

}  // namespace
}  // namespace valdoria::qt
