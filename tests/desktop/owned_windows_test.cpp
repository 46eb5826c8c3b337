// A window that belongs to another on the desktop (the command window and the battle window): tied to its owner,
// placed from it, given the keyboard when it opens and only then, and brought back whenever the game shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <QAbstractButton>
#include <QPushButton>
#include <QWindow>

#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/placement.h"
#include "runtime/runtime.h"
#include "windows/game.h"

namespace valdoria::qt {
namespace {

class Owner : public rt::Form {
public:
    explicit Owner(rt::Runtime& runtime)
        : rt::Form(runtime, "frmOwner", {.caption = "Owner", .width = 6000, .height = 4500, .border = rt::Border::None}) {}
    rt::Label lblName{*this, "lblName", rt::at(120, 120, 1500, 255), {.caption = "Monster"}};
};

// Designed 4500, 3000 twips on an 800 x 600 screen: 1500, 750 twips (100, 50 pixels) from the centred owner.
// (Where no side of the owner has room it goes there.)
class Owned : public rt::Form {
public:
    explicit Owned(rt::Runtime& runtime)
        : rt::Form(runtime, "frmOwned",
                   {.caption = "Owned", .width = 2400, .height = 1500, .border = rt::Border::SizableToolWindow,
                    .controlBox = false, .position = rt::StartPosition::Manual, .left = 4500, .top = 3000,
                    .ownedBy = "frmOwner"}) {}
    rt::ComboBox cmbHidden{*this, "cmbHidden", rt::hidden(rt::at(120, 120, 1500, 315)),
                           {.style = rt::ComboStyle::DropdownList, .items = {"Fight"}}};
    rt::ComboBox cmbFirst{*this, "cmbFirst", rt::disabled(rt::at(120, 600, 1500, 315)),
                          {.style = rt::ComboStyle::DropdownList, .items = {"Bolt", "Ice"}}};
    rt::ComboBox cmbSecond{*this, "cmbSecond", rt::at(120, 1000, 1500, 315),
                           {.style = rt::ComboStyle::DropdownList, .items = {"Herb"}}};
};

struct OwnedWindows : ::testing::Test {
    DesktopHost host{DesktopHost::Clock::Virtual};
    rt::Runtime runtime{host};
    Owner owner{runtime};
    Owned owned{runtime};
    FormWindow& window(rt::Form& form) { return *host.windowOf(form); }
};

struct OwnedWindowTest : OwnedWindows {
    void SetUp() override {
        host.attach(runtime);
        host.run([this] { owner.show(); });
        // As a turn opens the command window: its list enabled and the window shown in the same event.
        host.run([this] {
            owned.cmbFirst.setEnabled(true);
            owned.show();
        });
        QApplication::processEvents();
    }
};

// Beside the owner's right edge, bottoms level, where the screen has room there.
QPoint besideOwner(QWidget& owned, QWidget& owner) {
    QRect frame = owner.frameGeometry();
    return {frame.right() + 1, frame.bottom() + 1 - owned.frameGeometry().height()};
}

TEST_F(OwnedWindowTest, IsTransientForItsOwnerAndOpensBesideIt) {
    ASSERT_NE(window(owned).windowHandle(), nullptr);
    EXPECT_EQ(window(owned).windowHandle()->transientParent(), window(owner).windowHandle());
    QPoint offset = offsetFromCentredOwner(QPointF(4500, 3000), QSizeF(6000, 4500), host.scale());
    EXPECT_EQ(offset, QPoint(100, 50) * host.scale());
    EXPECT_EQ(window(owned).frameGeometry().topLeft(), besideOwner(window(owned), window(owner)));
}

TEST_F(OwnedWindowTest, TakesTheKeyboardWhenItOpensAndNotWhenShownAgain) {
    // The first list that shows and is enabled once the opening event is over.
    EXPECT_EQ(QApplication::activeWindow(), &window(owned));
    EXPECT_EQ(window(owned).focusWidget(), host.widgetOf(owned.cmbFirst));

    // The player goes back to the owner; the game shows the window again and again meanwhile.
    window(owner).activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window(owner));
    for (int tick = 0; tick < 3; ++tick) host.run([this] { owned.show(); });
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window(owner));

    // Hidden and shown again, it opens once more and takes the keyboard.
    host.run([this] { owned.hide(); });
    host.run([this] { owned.show(); });
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window(owned));
}

TEST_F(OwnedWindowTest, MinimisedItComesBackWhenTheGameShowsItAgain) {
    window(owned).setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window(owned).isMinimized());
    host.run([this] { owned.show(); });
    EXPECT_FALSE(window(owned).isMinimized());
    EXPECT_TRUE(window(owned).isVisible());
}

TEST_F(OwnedWindowTest, OpensBesideItsOwnerWhereverThePlayerMovedIt) {
    QPoint offset = window(owned).frameGeometry().topLeft() - window(owner).frameGeometry().topLeft();
    window(owner).move(window(owner).pos() + QPoint(-40, 30));
    QApplication::processEvents();
    host.run([this] { owned.hide(); });
    host.run([this] { owned.show(); });
    EXPECT_EQ(window(owned).frameGeometry().topLeft(), window(owner).frameGeometry().topLeft() + offset);
}

TEST_F(OwnedWindowTest, MinimisedItComesBackWhenThePlayerGoesBackToItsOwner) {
    // The game shows nothing meanwhile: the player's going back to the owner brings it back.
    window(owned).setWindowState(Qt::WindowMinimized);
    host.run([this] { owned.cmbSecond.setEnabled(false); });
    ASSERT_TRUE(window(owned).isMinimized());
    window(owner).activateWindow();
    QApplication::processEvents();
    QApplication::processEvents();  // the bringing back runs after the activation's own handling
    EXPECT_FALSE(window(owned).isMinimized());
    EXPECT_TRUE(window(owned).isVisible());
}

TEST_F(OwnedWindowTest, AQuestionBelongsToTheOwnerOfTheWindowInUse) {
    ASSERT_EQ(QApplication::activeWindow(), &window(owned));
    QWidget* parent = nullptr;
    host.onMessageBoxShown = [&](QMessageBox& box) {
        parent = box.parentWidget();
        box.button(QMessageBox::No)->click();
    };
    host.run([this] {
        runtime.msgBox({.text = "Again?", .title = "Game Over", .buttons = rt::MsgButtons::YesNo,
                        .icon = rt::MsgIcon::Error});
    });
    EXPECT_EQ(parent, &window(owner));
}

// The question answers Yes or No only: a close request leaves it up, and minimised it comes back at once, its owner
// with it. (The window managers' own close and minimise are in the window-manager test.)
TEST_F(OwnedWindowTest, TheQuestionRefusesACloseAndComesBackWhenMinimised) {
    bool upAfterClose = false, backAfterMinimise = false, ownerBack = false;
    host.onMessageBoxShown = [&](QMessageBox& box) {
        box.close();
        upAfterClose = box.isVisible();
        window(owner).setWindowState(Qt::WindowMinimized);  // window managers take the owner along
        box.setWindowState(Qt::WindowMinimized);
        QApplication::processEvents();
        backAfterMinimise = box.isVisible() && !box.isMinimized();
        ownerBack = !window(owner).isMinimized();
        box.button(QMessageBox::Yes)->click();
    };
    rt::MsgResult answer = rt::MsgResult::No;
    host.run([&] { answer = runtime.msgBox({.text = "Again?", .title = "Game Over", .buttons = rt::MsgButtons::YesNo}); });
    EXPECT_TRUE(upAfterClose);
    EXPECT_TRUE(backAfterMinimise);
    EXPECT_TRUE(ownerBack);
    EXPECT_EQ(answer, rt::MsgResult::Yes);
}

// The defeat question's box as the host shows it at `scale`: its text's size and its narrowest button's width, in
// pixels. (Its whole size depends on the screen it is measured on: the window-manager test checks it on a real one.)
std::pair<int, int> questionAtScale(int scale) {
    DesktopHost host{DesktopHost::Clock::Virtual};
    host.setScale(scale);
    rt::Runtime runtime{host};
    Owner owner{runtime};
    host.attach(runtime);
    host.run([&] { owner.show(); });
    std::pair<int, int> seen;
    host.onMessageBoxShown = [&](QMessageBox& box) {
        int narrowest = 1 << 20;
        for (QAbstractButton* button : box.buttons()) narrowest = std::min(narrowest, button->width());
        seen = {box.font().pixelSize(), narrowest};
        box.button(QMessageBox::Yes)->click();
    };
    host.run([&] {
        runtime.msgBox({.text = "You Have Lost, Do you want to play again?", .title = "Game Over",
                        .buttons = rt::MsgButtons::YesNo, .icon = rt::MsgIcon::Error});
    });
    return seen;
}

TEST(OwnedWindowScale, TheQuestionIsDrawnAtTheGamesScaleLikeItsWindows) {
    struct Case {
        int scale;
        int textPixels;       // 8.25 points at 96 dots per inch: 11 px, times the scale
        int leastButtonWidth;  // the style's 80 px, times the scale
    };
    for (Case c : {Case{1, 11, 80}, Case{2, 22, 160}, Case{3, 33, 240}}) {
        auto [text, button] = questionAtScale(c.scale);
        EXPECT_EQ(text, c.textPixels) << "scale " << c.scale;
        EXPECT_GE(button, c.leastButtonWidth) << "scale " << c.scale;
    }
}

// Like the victory window: it belongs to the owner and is answered as a whole, with no list of its own.
class Answered : public rt::Form {
public:
    explicit Answered(rt::Runtime& runtime)
        : rt::Form(runtime, "frmAnswered",
                   {.caption = "Answered", .width = 2400, .height = 1500, .border = rt::Border::FixedSingle,
                    .ownedBy = "frmOwner"}) {}
    rt::Label lblWon{*this, "lblWon", rt::at(120, 120, 1500, 255), {.caption = "Won"}};
};

TEST_F(OwnedWindowTest, AWindowAnsweredAsAWholeTakesTheKeyboardAndKeepsItWhenATurnOpensBehindIt) {
    Answered answered{runtime};
    ASSERT_EQ(QApplication::activeWindow(), &window(owned));
    host.run([&] { answered.show(); });  // the victory comes while the command window has the keyboard
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window(answered));

    // The other member's turn opens the command window again while the player is to answer.
    host.run([this] { owned.hide(); });
    host.run([this] { owned.show(); });
    QApplication::processEvents();
    EXPECT_TRUE(window(owned).isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &window(answered));

    // Answered, it unloads itself (as the victory window does), and the keyboard goes back to the command window,
    // not to the owner.
    host.run([&] { answered.unload(); });
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window(owned));
}

// The command window is loaded hidden with the battle window and opens a few seconds later, in mid-battle.
struct LoadedHiddenTest : OwnedWindows {
    void SetUp() override {
        host.attach(runtime);
        host.run([this] {
            owner.show();
            owned.hide();  // loads it
        });
        QApplication::processEvents();
    }
};

TEST_F(LoadedHiddenTest, AWindowLoadedHiddenIsMadeBeforeItOpensAndPlacedWhenItDoes) {
    ASSERT_NE(host.windowOf(owned), nullptr);
    EXPECT_FALSE(window(owned).isVisible());
    EXPECT_TRUE(window(owned).testAttribute(Qt::WA_WState_Created));  // its native window is made too

    window(owner).move(window(owner).pos() + QPoint(-40, 30));
    QApplication::processEvents();
    host.run([this] { owned.show(); });
    QApplication::processEvents();
    EXPECT_TRUE(window(owned).isVisible());
    EXPECT_EQ(window(owned).frameGeometry().topLeft(), besideOwner(window(owned), window(owner)));
    EXPECT_EQ(window(owned).windowHandle()->transientParent(), window(owner).windowHandle());
}

TEST_F(LoadedHiddenTest, AHiddenWindowGivesBackItsNativeWindowUnlessItBelongsToAnother) {
    host.run([this] { owned.show(); });
    QApplication::processEvents();
    // The command window hides between turns and keeps its native window for the next turn; the owner, hidden
    // as the title window is for a whole battle, gives its back once the hiding event is over.
    host.run([this] { owned.hide(); });
    host.run([this] { owner.hide(); });
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(window(owned).testAttribute(Qt::WA_WState_Created));
    EXPECT_FALSE(window(owner).testAttribute(Qt::WA_WState_Created));

    host.run([this] { owner.show(); });
    QApplication::processEvents();
    EXPECT_TRUE(window(owner).isVisible());
}

TEST_F(OwnedWindowTest, OutlivesItsOwnerBeingUnloadedAndFollowsTheNewOwnerWindow) {
    QWidget* owned1 = &window(owned);
    host.run([this] { owner.unload(); });
    QApplication::processEvents();  // the owner's widgets are deleted now
    EXPECT_EQ(&window(owned), owned1);
    EXPECT_TRUE(owned1->isVisible());

    host.run([this] { owner.show(); });
    host.run([this] { owned.show(); });
    QApplication::processEvents();
    EXPECT_EQ(window(owned).windowHandle()->transientParent(), window(owner).windowHandle());
}

}  // namespace
}  // namespace valdoria::qt

namespace valdoria::qt {
namespace {

TEST(GameWindows, TheInfoWindowBelongsToTheTitleWindow) {
    DesktopHost host{DesktopHost::Clock::Virtual};
    Game game(host);
    host.attach(game.rt);
    host.run([&] { game.start(); });
    host.run([&] { game.frmBegin.lblInfo.click(); });
    ASSERT_TRUE(game.frmInfo.shown());
    EXPECT_EQ(host.windowOf(game.frmInfo)->windowHandle()->transientParent(), host.windowOf(game.frmBegin)->windowHandle());
}

TEST(GameWindows, TheCommandAndVictoryWindowsBelongToTheBattleWindow) {
    DesktopHost host{DesktopHost::Clock::Virtual};
    Game game(host);
    host.attach(game.rt);
    host.run([&] { game.frmMain.show(); });
    host.run([&] { game.frmAttack.show(); });
    host.run([&] { game.frmBattleWin.show(); });
    QWindow* battle = host.windowOf(game.frmMain)->windowHandle();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(host.windowOf(game.frmAttack)->windowHandle()->transientParent(), battle);
    EXPECT_EQ(host.windowOf(game.frmBattleWin)->windowHandle()->transientParent(), battle);
}

}  // namespace
}  // namespace valdoria::qt

namespace valdoria::qt {
namespace {

// Two monitors side by side (desktop.two_monitors runs this on such a screen; one screen skips it).
TEST(TwoMonitors, TheBattleWindowOpensOnTheTitlesMonitorAndItsWindowsFollowIt) {
    QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "one screen only";
    std::sort(screens.begin(), screens.end(), [](QScreen* a, QScreen* b) { return a->geometry().x() < b->geometry().x(); });
    QScreen* left = screens.front();
    QScreen* right = screens.back();
    auto on = [](QWidget* window) { return QGuiApplication::screenAt(window->frameGeometry().center()); };

    DesktopHost host{DesktopHost::Clock::Virtual};
    Game game(host);
    host.attach(game.rt);
    host.run([&] { game.start(); });
    FormWindow* title = host.windowOf(game.frmBegin);
    title->move(right->geometry().topLeft() + QPoint(200, 200));
    title->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(on(title), right);

    host.run([&] { game.frmBegin.lblBattle.click(); });
    FormWindow* battle = host.windowOf(game.frmMain);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(on(battle), right);
    host.run([&] { game.frmAttack.show(); });
    EXPECT_TRUE(right->geometry().contains(host.windowOf(game.frmAttack)->frameGeometry()));

    // The player drags the battle window to the other monitor: the next openings follow it there.
    battle->move(left->geometry().topLeft() + QPoint(50, 50));
    QApplication::processEvents();
    host.run([&] { game.frmAttack.hide(); });
    host.run([&] { game.frmAttack.show(); });
    EXPECT_TRUE(left->geometry().contains(host.windowOf(game.frmAttack)->frameGeometry()));
    host.run([&] { game.frmBattleWin.show(); });
    EXPECT_EQ(on(host.windowOf(game.frmBattleWin)), left);
}

}  // namespace
}  // namespace valdoria::qt
