// The keys on the desktop host: the title's highlight as the player sees it, and the keys of a drop-down list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>
#include <string>
#include <vector>

#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/runtime.h"
#include "windows/game.h"

namespace valdoria::qt {
namespace {

// A key pressed and released as the window system delivers it: to the window, for whatever has the focus there.
void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    ASSERT_NE(window, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window->windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window->windowHandle(), &release);
    QApplication::processEvents();
}

// How many of a widget's pixels are drawn in the highlight's glow.
int highlightPixels(QWidget* widget) {
    QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).rgb() == kKeyFocus.glow.rgb();
    }
    return count;
}

struct TitleKeys : ::testing::Test {
    DesktopHost host{DesktopHost::Clock::Virtual};
    Game game{host};

    void SetUp() override {
        host.attach(game.rt);
        host.run([this] { game.start(); });
        QApplication::processEvents();
    }
    FormWindow* title() { return host.windowOf(game.frmBegin); }
    std::vector<rt::Label*> choices() {
        FrmBegin& b = game.frmBegin;
        return {&b.lblNew, &b.Label2, &b.lblBattle, &b.lblInfo, &b.lblEnd};
    }
    // Only `lit` (or nothing) is drawn in the highlight's colour.
    void expectLit(const rt::Label* lit) {
        for (rt::Label* choice : choices()) {
            int pixels = highlightPixels(host.widgetOf(*choice));
            if (choice == lit) EXPECT_GT(pixels, 0) << choice->fullName();
            else EXPECT_EQ(pixels, 0) << choice->fullName();
        }
    }
};

TEST_F(TitleKeys, NothingIsLitUntilAKeyThenTheArrowsGoRoundTheChoicesThatCanBeClicked) {
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(title()->highlighted(), nullptr);
    expectLit(nullptr);

    FrmBegin& b = game.frmBegin;
    struct Step {
        int key;
        rt::Label* lit;
    } steps[] = {
        {Qt::Key_Down, &b.lblBattle},  // "New Game" and "Load Game" are greyed
        {Qt::Key_Down, &b.lblInfo},
        {Qt::Key_Down, &b.lblEnd},
        {Qt::Key_Down, &b.lblBattle},  // round from the last
        {Qt::Key_Up, &b.lblEnd},       // and back round from the first
        {Qt::Key_Up, &b.lblInfo},
    };
    for (const Step& step : steps) {
        pressKey(title(), step.key);
        EXPECT_EQ(title()->highlighted(), step.lit) << step.lit->fullName();
        expectLit(step.lit);
    }

    // A choice the game makes clickable can be reached; the arrows alone clicked nothing.
    host.run([&] { b.lblNew.setEnabled(true); });
    pressKey(title(), Qt::Key_Down);
    pressKey(title(), Qt::Key_Down);
    EXPECT_EQ(title()->highlighted(), &b.lblNew);
    EXPECT_FALSE(game.frmMain.loaded());
    EXPECT_FALSE(game.frmInfo.loaded());
}

TEST_F(TitleKeys, EnterOrSpaceClicksTheLitChoiceAndWithNoneLightsTheFirst) {
    pressKey(title(), Qt::Key_Space);
    EXPECT_EQ(title()->highlighted(), &game.frmBegin.lblBattle);
    EXPECT_FALSE(game.frmMain.loaded());

    // Up from "Battle" goes round to "Quit", and Enter ends the program as a click on it does.
    pressKey(title(), Qt::Key_Up);
    pressKey(title(), Qt::Key_Return);
    EXPECT_TRUE(game.rt.ended());
}

TEST_F(TitleKeys, AKeyHeldDownClicksOnce) {
    pressKey(title(), Qt::Key_Down);
    pressKey(title(), Qt::Key_Down);  // "Information"
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(title()->windowHandle(), &held);
    EXPECT_FALSE(game.frmInfo.loaded());
}

// A window with the two kinds of list: one to pick from only, one with a field the player can type into.
class ListWindow : public rt::Form {
public:
    explicit ListWindow(rt::Runtime& runtime)
        : rt::Form(runtime, "frmLists", {.caption = "Lists", .width = 3000, .height = 2400}) {
        cmbPick.onClick = [this] { picks.push_back("pick " + std::to_string(cmbPick.listIndex())); };
        cmbTyped.onClick = [this] { picks.push_back("typed " + std::to_string(cmbTyped.listIndex())); };
    }
    rt::ComboBox cmbPick{*this, "cmbPick", rt::at(120, 120, 1500, 315),
                         {.style = rt::ComboStyle::DropdownList, .items = {"Fight", "Magic", "Item"}}};
    rt::ComboBox cmbTyped{*this, "cmbTyped", rt::at(120, 600, 1500, 315),
                          {.style = rt::ComboStyle::DropdownCombo, .items = {"Bolt2", "Fire2", "Ice2"}}};
    std::vector<std::string> picks;
};

struct ListKeys : ::testing::Test {
    DesktopHost host{DesktopHost::Clock::Virtual};
    rt::Runtime runtime{host};
    ListWindow win{runtime};

    void SetUp() override {
        host.attach(runtime);
        host.run([this] { win.show(); });
        QApplication::processEvents();
    }
    FormWindow* window() { return host.windowOf(win); }
    QComboBox* widget(rt::ComboBox& combo) { return qobject_cast<QComboBox*>(host.widgetOf(combo)); }
    // What the game does to the lists on every tick of a full gauge: it writes their state again.
    void gameRewrites() {
        host.run([this] {
            for (rt::ComboBox* c : {&win.cmbPick, &win.cmbTyped}) {
                c->setVisible(false);
                c->setVisible(true);
            }
        });
    }
};

TEST_F(ListKeys, ArrowsOnAClosedListOnlyMoveItAndEnterPicksTheEntryShownEvenTheGamesOwn) {
    QComboBox* pick = widget(win.cmbPick);
    ASSERT_NE(pick, nullptr);
    pick->setFocus();
    host.run([this] { win.cmbPick.setListIndex(0); });
    win.picks.clear();

    pressKey(window(), Qt::Key_Down);
    pressKey(window(), Qt::Key_Down);
    EXPECT_TRUE(win.picks.empty());
    EXPECT_EQ(pick->currentText(), "Item");
    EXPECT_EQ(win.cmbPick.listIndex(), 0);
    pressKey(window(), Qt::Key_Up);
    gameRewrites();
    EXPECT_EQ(pick->currentText(), "Magic");  // still shown after the game has rewritten the list

    pressKey(window(), Qt::Key_Return);
    EXPECT_EQ(win.picks, (std::vector<std::string>{"pick 1"}));
    pressKey(window(), Qt::Key_Enter, Qt::KeypadModifier);  // the entry already shown runs again
    EXPECT_EQ(win.picks, (std::vector<std::string>{"pick 1", "pick 1"}));
}

TEST_F(ListKeys, AnEntryMovedToGoesWhenTheGameSelectsOrTheFocusLeaves) {
    QComboBox* pick = widget(win.cmbPick);
    QComboBox* typed = widget(win.cmbTyped);
    pick->setFocus();
    host.run([this] { win.cmbPick.setListIndex(0); });

    pressKey(window(), Qt::Key_Down);
    EXPECT_EQ(pick->currentText(), "Magic");
    host.run([this] { win.cmbPick.setListIndex(2); });  // the game's own selection wins
    EXPECT_EQ(pick->currentText(), "Item");

    host.run([this] { win.cmbPick.setListIndex(0); });
    pressKey(window(), Qt::Key_Down);
    pressKey(window(), Qt::Key_Tab);  // on to the other list: this one shows the game's entry again
    EXPECT_TRUE(typed->hasFocus() || window()->focusWidget() == typed);
    EXPECT_EQ(pick->currentText(), "Fight");
    win.picks.clear();
    pressKey(window(), Qt::Key_Backtab);
    pressKey(window(), Qt::Key_Return);
    EXPECT_EQ(win.picks, (std::vector<std::string>{"pick 0"}));
}

TEST_F(ListKeys, EnterInAListsFieldPicksTheEntryTypedAndNothingForAnotherText) {
    QComboBox* typed = widget(win.cmbTyped);
    ASSERT_NE(typed->lineEdit(), nullptr);
    typed->setFocus();
    host.run([this] { win.cmbTyped.setListIndex(0); });
    win.picks.clear();

    pressKey(window(), Qt::Key_Down);
    EXPECT_EQ(typed->currentText(), "Fire2");
    EXPECT_TRUE(win.picks.empty());

    typed->lineEdit()->selectAll();
    for (QChar c : QStringLiteral("ice2")) pressKey(window(), Qt::Key_unknown, Qt::NoModifier, QString(c));
    EXPECT_EQ(win.cmbTyped.text(), "ice2");
    pressKey(window(), Qt::Key_Return);
    EXPECT_EQ(win.picks, (std::vector<std::string>{"typed 2"}));

    typed->lineEdit()->selectAll();
    for (QChar c : QStringLiteral("zz")) pressKey(window(), Qt::Key_unknown, Qt::NoModifier, QString(c));
    pressKey(window(), Qt::Key_Return);
    EXPECT_EQ(win.picks.size(), 1u);
}

// No list asks for an input method, editable or not (on a touch screen, the on-screen keyboard would cover the
// field): the game takes only picks from them. Keys still type into the editable one (above).
TEST_F(ListKeys, NoListAsksForAnInputMethod) {
    for (rt::ComboBox* combo : {&win.cmbPick, &win.cmbTyped}) {
        QComboBox* list = widget(*combo);
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QApplication::processEvents();
        // As Qt asks whether the object with the keyboard takes an input method.
        for (QObject* part : {qGuiApp->focusObject(), static_cast<QObject*>(list->lineEdit())}) {
            if (!part) continue;
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QCoreApplication::sendEvent(part, &query);
            EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << combo->name();
        }
    }
}

}  // namespace
}  // namespace valdoria::qt
