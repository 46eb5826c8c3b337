// A battle played at the desktop with the keyboard: the question after a defeat that no stray key or click answers,
// the menus reached from every battle window, the keyboard handed to the command window's first list in use, and
// the pause. A small battle window with menus and timers, and a command window that belongs to it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/input_guard.h"
#include "runtime/runtime.h"

namespace valdoria::qt {
namespace {

// Runs two small forms on the Qt desktop host and checks what real key presses, clicks and window
// state changes do to them. The fixture builds the host, the runtime and both forms, attaches them
// and shows the battle window; a test opens the command window when it needs one. Calls that act
// as the game go through `host.run`, input goes through Qt's windows, and `processEvents` then
// lets the result arrive before it is checked. The forms' handlers just count or record, so a test
// reads those members to learn what got through.
class Field : public rt::Form {
public:
    explicit Field(rt::Runtime& runtime)
        : rt::Form(runtime, "frmField", {.caption = "Field", .width = 6000, .height = 4500, .border = rt::Border::None}) {
        mnuNew.onClick = [this] { chosen.push_back("New"); };
        mnuOn.onClick = [this] { chosen.push_back("On"); };
        mnuOff.onClick = [this] { chosen.push_back("Off"); };
        lblMonster.onClick = [this] { ++monsterClicks; };
        timGauge.onTick = [this] { ++gaugeTicks; };
    }
    // Has no access letter on purpose, unlike "&Sound": the menu test expects the host to supply
    // one.
    rt::MenuItem mnuFile{*this, "mnuFile", {.caption = "File"}};
    rt::MenuItem mnuNew{*this, "mnuNew", {.caption = "&New Game"}, &mnuFile};
    rt::MenuItem mnuSound{*this, "mnuSound", {.caption = "&Sound"}};
    rt::MenuItem mnuOn{*this, "mnuOn", {.caption = "On", .checked = true}, &mnuSound};
    rt::MenuItem mnuOff{*this, "mnuOff", {.caption = "Off"}, &mnuSound};
    rt::Label lblMonster{*this, "lblMonster", rt::at(120, 120, 1500, 255), {.caption = "Monster"}};
    // With interval 0 here, the pause test sets its own 100 ms and so knows exactly when the first
    // tick is due.
    rt::Timer timGauge{*this, "timGauge", {.interval = 0}};

    std::vector<std::string> chosen;
    int monsterClicks = 0, gaugeTicks = 0;
};

// The command window: the hero's and the ally's Fight lists on top of each other, an item list, a magic list.
class Commands : public rt::Form {
public:
    explicit Commands(rt::Runtime& runtime)
        : rt::Form(runtime, "frmCommands",
                   {.caption = "Attacks", .width = 2400, .height = 1500, .border = rt::Border::SizableToolWindow,
                    .controlBox = false, .position = rt::StartPosition::Manual, .left = 4500, .top = 3000,
                    .ownedBy = "frmField"}) {
        // Counts uses of the hero's Fight list, so the pause test can tell a blocked Return from
        // one that reached the game.
        cmbUFight.onClick = [this] { ++fights; };
    }
    rt::ComboBox cmbUFight{*this, "cmbUFight", rt::at(120, 120, 1000, 315), list({"Fight"})};
    // Lies exactly on top of `cmbUFight` and starts hidden; a change of turn is played by swapping
    // which of the two is visible.
    rt::ComboBox cmbAFight{*this, "cmbAFight", rt::hidden(rt::at(120, 120, 1000, 315)), list({"Fight"})};
    // Empty on purpose: a list with nothing to pick, which the keyboard must pass over.
    rt::ComboBox cmbItems{*this, "cmbItems", rt::at(120, 600, 1000, 315), list({})};
    rt::ComboBox cmbMagic{*this, "cmbMagic", rt::at(1200, 600, 1000, 315), list({"Bolt", "Ice"})};
    int fights = 0;

private:
    // Selects the first entry, or nothing when there is none: {"Bolt", "Ice"} gives index 0, {}
    // gives -1. The index is worked out before `items` is moved from, as its contents can't be
    // relied on afterwards.
    static rt::ComboDesign list(std::vector<std::string> items) {
        int shown = items.empty() ? -1 : 0;
        return {.style = rt::ComboStyle::DropdownList, .items = std::move(items), .listIndex = shown};
    }
};

// The member order matters: the forms take the runtime and the runtime takes the host, so they are
// built in that order and destroyed in reverse. On the virtual clock, game time moves by
// `host.advance`, which keeps tick counts exact.
struct BattleKeyboardTest : ::testing::Test {
    DesktopHost host{DesktopHost::Clock::Virtual};
    rt::Runtime runtime{host};
    Field field{runtime};
    Commands commands{runtime};

    void SetUp() override {
        host.attach(runtime);
        host.run([this] { field.show(); });
        QApplication::processEvents();
    }
    // A failed ASSERT leaves its test at once, perhaps with a menu still open. Popups are closed
    // here, while the forms and the host still exist; the loop takes them one at a time in case
    // several are stacked.
    void TearDown() override {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    // Dereferences without a check, so the form must already have its window.
    FormWindow& window(rt::Form& form) { return *host.windowOf(form); }
    void openCommands() {
        host.run([this] { commands.show(); });
        QApplication::processEvents();
    }
    // Keys as the window system delivers them to a window: shortcuts first, then the widget with the focus.
    void press(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to the native window handle, which a plain child widget lacks, so `target`
        // must be a top-level window or an open popup.
        QTest::keyClick(target.windowHandle(), key, modifiers);
        QApplication::processEvents();
    }
    // Null when no popup is open, and also when the open popup is something other than a menu,
    // such as a list's drop-down.
    QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

// ---------------------------------------------------------------- the defeat question

enum class Input { ClickYes, ClickNo, Return, Space, Escape };

struct QuestionCase {
    const char* name;
    Input input;
    bool answers;        // at 0.6 s; nothing answers at 0.1 s
    // Compared only when `answers` is true; the Escape row's value is not looked at.
    rt::MsgResult answer;
};

class QuestionTest : public BattleKeyboardTest, public ::testing::WithParamInterface<QuestionCase> {};

// Clicks are sent to the box's window at the button's centre, mapped into box coordinates, so they
// take the route of a real click instead of being handed straight to the button.
void deliver(QMessageBox& box, Input input) {
    auto click = [&box](QMessageBox::StandardButton which) {
        QAbstractButton* button = box.button(which);
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&box, button->rect().center()));
    };
    switch (input) {
        case Input::ClickYes: click(QMessageBox::Yes); break;
        case Input::ClickNo: click(QMessageBox::No); break;
        case Input::Return: QTest::keyClick(box.windowHandle(), Qt::Key_Return); break;
        case Input::Space: QTest::keyClick(box.windowHandle(), Qt::Key_Space); break;
        case Input::Escape: QTest::keyClick(box.windowHandle(), Qt::Key_Escape); break;
    }
    QApplication::processEvents();
}

TEST_P(QuestionTest, IgnoresClicksAndKeysForHalfASecondAndEscapeAlways) {
    const QuestionCase& c = GetParam();
    openCommands();  // the command window has the keyboard when the question comes
    ASSERT_EQ(QApplication::activeWindow(), &window(commands));

    int64_t now = 1000;
    // The question reads its time from `now`, so the half second passes without waiting.
    host.questionClock = [&now] { return now; };
    bool upAtFirst = false, upAfterGuard = false, centred = false;
    // Runs while `msgBox` is still blocking. The input is delivered at 1100 and again at 1600,
    // that is 0.1 s and 0.6 s after the start at 1000. An unanswered box must be closed here, or
    // `msgBox` would not return.
    host.onMessageBoxShown = [&](QMessageBox& box) {
        // Two pixels of slack allow for centres rounded to whole pixels.
        centred = box.parentWidget() == &window(field) &&
                  (box.frameGeometry().center() - window(field).frameGeometry().center()).manhattanLength() <= 2;
        now += 100;
        deliver(box, c.input);
        upAtFirst = box.isVisible();
        now += 500;
        deliver(box, c.input);
        upAfterGuard = box.isVisible();
        if (box.isVisible()) box.done(QMessageBox::Cancel);  // left unanswered: the test ends it
    };
    // Starts as a value no row expects, so an answer that was never set can't pass for Yes or No.
    rt::MsgResult answer = rt::MsgResult::Ok;
    host.run([&] { answer = runtime.msgBox({.text = "Again?", .title = "Game Over", .buttons = rt::MsgButtons::YesNo}); });

    EXPECT_TRUE(centred) << "the question is centred on the battle window, not on the window with the keyboard";
    // Also fails if the hook never ran, since the flag starts false.
    EXPECT_TRUE(upAtFirst) << "answered at 0.1 s";
    EXPECT_EQ(!upAfterGuard, c.answers);
    if (c.answers) {
        EXPECT_EQ(answer, c.answer);
    }
}

// Return and Space both expect Yes, so Yes must be the button that has the keyboard. The last
// argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Inputs, QuestionTest,
    ::testing::Values(QuestionCase{"ClickYes", Input::ClickYes, true, rt::MsgResult::Yes},
                      QuestionCase{"ClickNo", Input::ClickNo, true, rt::MsgResult::No},
                      QuestionCase{"Return", Input::Return, true, rt::MsgResult::Yes},
                      QuestionCase{"Space", Input::Space, true, rt::MsgResult::Yes},
                      QuestionCase{"Escape", Input::Escape, false, rt::MsgResult::No}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- menus

TEST_F(BattleKeyboardTest, AMenuWithoutAnAccessLetterGetsItsFirstOnTheBarOnly) {
    QAction* file = host.actionOf(field.mnuFile);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), "&File");
    EXPECT_EQ(host.actionOf(field.mnuSound)->text(), "&Sound");
    EXPECT_EQ(host.actionOf(field.mnuNew)->text(), "&New Game");
    EXPECT_EQ(field.mnuFile.props().caption, "File");  // the game's caption stays its own
}

struct MenuKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* menu;   // the menu that drops down
    const char* first;  // its entry lit
};

class MenuKeyTest : public BattleKeyboardTest, public ::testing::WithParamInterface<MenuKeyCase> {};

// The menu belongs to the battle window, yet the key is sent to the command window first and then
// to the battle window. Closing the menu at the end of a round makes sure the next one finds a
// menu its own key opened.
TEST_P(MenuKeyTest, OpensTheBattleWindowsMenuFromEitherWindow) {
    const MenuKeyCase& c = GetParam();
    openCommands();
    for (rt::Form* from : std::vector<rt::Form*>{&commands, &field}) {
        SCOPED_TRACE(from->name());
        press(window(*from), c.key, c.modifiers);
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), c.menu);
        ASSERT_NE(menu->activeAction(), nullptr);
        EXPECT_EQ(menu->activeAction()->text(), c.first);
        menu->close();
        QApplication::processEvents();
    }
}

// Alt+F relies on the letter the host gave "File". "On" is expected without an ampersand: entries
// below the bar get no letter.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(MenuKeyCase{"AltF", Qt::Key_F, Qt::AltModifier, "&File", "&New Game"},
                      MenuKeyCase{"AltS", Qt::Key_S, Qt::AltModifier, "&Sound", "On"},
                      MenuKeyCase{"F10", Qt::Key_F10, Qt::NoModifier, "&File", "&New Game"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleKeyboardTest, AMenuOpenWhenTheCommandWindowOpensStaysOpenAndTheWindowTakesTheKeyboardAfter) {
    press(window(field), Qt::Key_S, Qt::AltModifier);
    ASSERT_NE(openMenu(), nullptr);

    openCommands();  // a turn begins
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr) << "the turn shut the menu";
    EXPECT_TRUE(window(commands).isVisible());

    // The player goes on with the menu: Down to "Off", Enter.
    press(*menu, Qt::Key_Down);
    press(*menu, Qt::Key_Return);
    EXPECT_EQ(field.chosen, (std::vector<std::string>{"Off"}));
    EXPECT_EQ(openMenu(), nullptr);
    // One more round of events, so that the activation set off by the closing menu is finished
    // before the check.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window(commands));
    EXPECT_EQ(QApplication::focusWidget(), host.widgetOf(commands.cmbUFight));
}

// ---------------------------------------------------------------- the keyboard in the command window

TEST_F(BattleKeyboardTest, TheCommandWindowOpensWithItsFirstListInUseFocusedAndFramed) {
    host.run([this] {
        commands.cmbUFight.setVisible(false);  // the ally's turn: the hero's list hides, the ally's shows
        commands.cmbAFight.setVisible(true);
    });
    openCommands();
    EXPECT_EQ(QApplication::focusWidget(), host.widgetOf(commands.cmbAFight));
    // Qt draws focus frames only in a window with this attribute, which it normally sets when the
    // focus moves by keyboard. Here no such key was pressed, so the host has to see to it.
    EXPECT_TRUE(window(commands).testAttribute(Qt::WA_KeyboardFocusChange)) << "no focus frame";

    // The lists change hands while the window stays up: the keyboard follows to the list now in use, never to
    // the empty item list that lies next.
    host.run([this] {
        commands.cmbAFight.setVisible(false);
        commands.cmbUFight.setVisible(true);
    });
    EXPECT_EQ(QApplication::focusWidget(), host.widgetOf(commands.cmbUFight));
    // Both Fight lists are now hidden and the item list is empty, which leaves the magic list.
    host.run([this] { commands.cmbUFight.setVisible(false); });
    EXPECT_EQ(QApplication::focusWidget(), host.widgetOf(commands.cmbMagic));
}

// ---------------------------------------------------------------- the pause

TEST_F(BattleKeyboardTest, PauseStopsEveryTimerWhichKeepsTheTimeItHadLeft) {
    // The gauge runs 60 of its 100 ms before the pause, so 40 are left. The 1000 ms during the
    // pause count for nothing; after it, 39 ms bring no tick and one more brings the first.
    host.run([this] { field.timGauge.setInterval(100); });
    host.advance(60);
    press(window(field), Qt::Key_P);
    ASSERT_TRUE(host.paused());
    host.advance(1000);
    EXPECT_EQ(field.gaugeTicks, 0);
    EXPECT_EQ(host.clockMs(), 60);

    openCommands();
    press(window(commands), Qt::Key_Pause);  // the same key from the command window resumes
    EXPECT_FALSE(host.paused());
    host.advance(39);
    EXPECT_EQ(field.gaugeTicks, 0);
    host.advance(1);
    EXPECT_EQ(field.gaugeTicks, 1);
}

TEST_F(BattleKeyboardTest, PausedShowsOverTheBattleWindowAndItsClicksAndPicksWait) {
    openCommands();
    press(window(field), Qt::Key_P);
    auto* cover = window(field).findChild<QWidget*>("paused");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), window(field).inside()->rect());
    // Asks which child lies topmost at the centre, since a cover beneath the other widgets would
    // have the right size and still let clicks through.
    EXPECT_EQ(window(field).inside()->childAt(window(field).inside()->rect().center()), cover);

    QWidget* monster = host.widgetOf(field.lblMonster);
    // Aimed at the label's place but sent to the window, so whatever lies on top there receives
    // it.
    QTest::mouseClick(window(field).windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      monster->mapTo(&window(field), monster->rect().center()));
    press(window(commands), Qt::Key_Return);  // Fight, shown on the list with the keyboard
    EXPECT_EQ(field.monsterClicks, 0);
    EXPECT_EQ(commands.fights, 0);

    press(window(field), Qt::Key_P);
    // `findChild` finds hidden widgets too, so the cover must be gone, not just hidden.
    EXPECT_EQ(window(field).findChild<QWidget*>("paused"), nullptr);
    press(window(commands), Qt::Key_Return);
    // One, not two: the Return pressed during the pause is dropped, not saved up, and the same key
    // works again once the game resumes.
    EXPECT_EQ(commands.fights, 1);
}

TEST_F(BattleKeyboardTest, AMinimisedBattleWindowPausesUntilItComesBackButKeepsAPauseThePlayerChose) {
    window(field).setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(host.paused());
    window(field).setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_FALSE(host.paused());

    // A pause chosen with P must outlast minimising and restoring; the P at the end of this part
    // lifts it before the next.
    press(window(field), Qt::Key_P);
    window(field).setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    window(field).setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_TRUE(host.paused());
    press(window(field), Qt::Key_P);

    // A turn waits: the command window minimised takes the battle window along (as window managers do), in either
    // order. That is a slip of the hand, not a pause: the turn brings the command window back.
    openCommands();
    for (bool commandsFirst : {true, false}) {
        SCOPED_TRACE(commandsFirst ? "command window first" : "battle window first");
        for (FormWindow* w : commandsFirst ? std::vector{&window(commands), &window(field)}
                                           : std::vector{&window(field), &window(commands)}) {
            w->setWindowState(Qt::WindowMinimized);
            QApplication::processEvents();
        }
        EXPECT_FALSE(host.paused());
        window(field).setWindowState(Qt::WindowNoState);
        // The battle window is restored by its state, but the command window by the game's own
        // `show`, which must therefore undo the minimising.
        host.run([this] { commands.show(); });
        QApplication::processEvents();
        EXPECT_FALSE(window(commands).isMinimized());
    }
}

// Uses the host's default clock, which runs in real time, so this test has to wait.
TEST(RealClockPause, TheGamesClockStandsStillWhilePaused) {
    DesktopHost host;
    rt::Runtime runtime{host};
    Field field{runtime};
    host.attach(runtime);
    host.run([&] { field.show(); });
    host.setPaused(true);
    const int64_t at = host.clockMs();
    QTest::qWait(40);
    EXPECT_EQ(host.clockMs(), at);
    host.setPaused(false);
    QTest::qWait(40);
    // Asks for 30 of the 40 ms waited, leaving room for coarse timers, and sets no upper limit
    // because a busy machine may take longer.
    EXPECT_GE(host.clockMs(), at + 30);
}

}  // namespace
}  // namespace valdoria::qt
