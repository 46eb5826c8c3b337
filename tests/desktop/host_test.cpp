// The desktop host on Qt's offscreen platform, with a small window of its own: clicks reach the handlers,
// changes reach the widgets after the event, and the scheduler runs on the real clock.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/runtime.h"

namespace valdoria::qt {
namespace {

// A small window with one control of each kind the tests drive.
class TestWindow : public rt::Form {
public:
    explicit TestWindow(rt::Runtime& runtime, std::string name = "frmTest")
        : rt::Form(runtime, std::move(name), {.caption = "Test", .width = 3000, .height = 2400}) {
        lblHello.onClick = [this] { ++helloClicks; };
        lblGrey.onClick = [this] { ++greyClicks; };
        cmbPick.onClick = [this] { picks.push_back(cmbPick.listIndex()); };
        mnuOn.onClick = [this] { mnuOn.setChecked(!mnuOn.checked()); };
        timFast.onTick = [this] { ++fastTicks; };
        timFloor.onTick = [this] { ++floorTicks; };
        onClick = [this] { ++backgroundClicks; };
    }

    rt::MenuItem mnuSound{*this, "mnuSound", {.caption = "&Sound"}};
    rt::MenuItem mnuOn{*this, "mnuOn", {.caption = "On", .checked = true}, &mnuSound};
    rt::MenuItem mnuOff{*this, "mnuOff", {.caption = "Off"}, &mnuSound, false};
    rt::Label lblHello{*this, "lblHello", rt::at(120, 120, 1500, 255), {.caption = "Hello"}};
    rt::Label lblOther{*this, "lblOther", rt::at(120, 1800, 1500, 255), {.caption = "Other"}};
    rt::Label lblGrey{*this, "lblGrey", rt::disabled(rt::at(1800, 120, 1000, 255)), {.caption = "Grey"}};
    rt::ComboBox cmbPick{*this, "cmbPick", rt::at(120, 600, 1500, 315),
                         {.style = rt::ComboStyle::DropdownList, .items = {"Fight", "Magic", "Item"}}};
    rt::Timer timFast{*this, "timFast", {.interval = 0}};
    rt::Timer timFloor{*this, "timFloor", {.interval = 0}};

    int helloClicks = 0, greyClicks = 0, backgroundClicks = 0, fastTicks = 0, floorTicks = 0;
    std::vector<int> picks;
};

// A window whose close button is the game's business: it only counts the requests.
class KeepOpenWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    int closeRequests = 0;

protected:
    void onCloseRequest() override { ++closeRequests; }
};

// Counts the paint events each widget receives.
class PaintCounter : public QObject {
public:
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
};

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct DesktopHostTest : ::testing::Test {
    DesktopHost host;
    rt::Runtime runtime{host};
    KeepOpenWindow win{runtime};

    void SetUp() override {
        host.attach(runtime);
        host.run([this] { win.show(); });
        QApplication::processEvents();
    }

    FormWindow* window() { return host.windowOf(win); }

    // A left click as the window system delivers it: to the window, which finds the widget under the point.
    void clickOn(QWidget* target) {
        ASSERT_NE(target, nullptr);
        FormWindow* w = window();
        QPoint inWindow = target->mapTo(w, target->rect().center());
        QPointF global = w->mapToGlobal(QPointF(inWindow));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(inWindow), global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inWindow), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &release);
    }
};

TEST(Scale, LargestWholeScaleAtWhichTheBattleWindowFits) {
    struct Case {
        QSize screen;
        int scale;
    } cases[] = {
        {{800, 600}, 1},   {{640, 480}, 1},    {{954, 1036}, 2},   {{953, 1036}, 1},
        {{1920, 1040}, 2}, {{3840, 2100}, 4}, {{5120, 2800}, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseScale(c.screen), c.scale) << c.screen.width() << "x" << c.screen.height();
}

TEST_F(DesktopHostTest, TheWindowShowsWithItsInsideSizeAndControlsAtTheirTwipsPositions) {
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    int s = host.scale();
    EXPECT_EQ(window()->size(), QSize(200 * s, 160 * s));
    QWidget* hello = host.widgetOf(win.lblHello);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->geometry(), QRect(8 * s, 8 * s, 100 * s, 17 * s));
    // The controls sit below the menu bar.
    EXPECT_EQ(window()->inside()->y(), window()->menuBar()->height());
    EXPECT_EQ(window()->windowTitle(), "Test");
}

TEST_F(DesktopHostTest, AClickOnALabelReachesItsHandlerAndADisabledOneFallsToTheWindow) {
    clickOn(host.widgetOf(win.lblHello));
    EXPECT_EQ(win.helloClicks, 1);
    EXPECT_EQ(win.backgroundClicks, 0);

    clickOn(host.widgetOf(win.lblGrey));
    EXPECT_EQ(win.greyClicks, 0);
    EXPECT_EQ(win.backgroundClicks, 1);

    // A hidden label takes no clicks; the window below it does.
    QWidget* hello = host.widgetOf(win.lblHello);
    host.run([this] { win.lblHello.setVisible(false); });
    EXPECT_FALSE(hello->isVisible());
    FormWindow* w = window();
    QPoint inWindow = hello->mapTo(w, hello->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inWindow), w->mapToGlobal(QPointF(inWindow)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->windowHandle(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inWindow), w->mapToGlobal(QPointF(inWindow)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->windowHandle(), &release);
    EXPECT_EQ(win.helloClicks, 1);
    EXPECT_EQ(win.backgroundClicks, 2);
}

TEST_F(DesktopHostTest, ACaptionChangeRedrawsThatLabelAfterTheEventAndNothingElse) {
    QWidget* hello = host.widgetOf(win.lblHello);
    QWidget* other = host.widgetOf(win.lblOther);
    QImage before = hello->grab().toImage();
    PaintCounter counter;
    hello->installEventFilter(&counter);
    other->installEventFilter(&counter);

    host.run([this] { win.lblHello.setCaption("Goodbye"); });
    QApplication::processEvents();

    EXPECT_GE(counter.paints[hello], 1);
    EXPECT_EQ(counter.paints[other], 0);
    EXPECT_NE(hello->grab().toImage(), before);

    // The same label drawn fresh from the runtime's state looks exactly like the redrawn one.
    FormWindow fresh(win, host.scale(), {});
    EXPECT_EQ(fresh.widgetOf(win.lblHello)->grab().toImage(), hello->grab().toImage());
}

TEST_F(DesktopHostTest, AUserPickInADropDownListRaisesClickAlsoForTheEntryShown) {
    auto* combo = qobject_cast<QComboBox*>(host.widgetOf(win.cmbPick));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);

    // The player opens the list and clicks an entry.
    auto pickInPopup = [&](int index) {
        combo->showPopup();
        QApplication::processEvents();
        QAbstractItemView* view = combo->view();
        QRect item = view->visualRect(view->model()->index(index, 0));
        QPoint at = item.center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &release);
        QApplication::processEvents();
    };
    pickInPopup(1);
    pickInPopup(1);
    pickInPopup(2);
    EXPECT_EQ(win.picks, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(win.cmbPick.props().text, "Item");

    // A selection made by the game's code shows in the widget after the event.
    host.run([this] { win.cmbPick.setListIndex(0); });
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(win.picks.back(), 0);

    // Entries removed by the code leave the widget, and a disabled list takes no picks.
    host.run([this] {
        win.cmbPick.removeItem(0);
        win.cmbPick.setEnabled(false);
    });
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(combo->isEnabled());
    emit combo->activated(1);
    EXPECT_EQ(win.picks.size(), 4u);
}

TEST_F(DesktopHostTest, AMenuItemsCheckMarkFollowsChecked) {
    QAction* on = host.actionOf(win.mnuOn);
    QAction* off = host.actionOf(win.mnuOff);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(on->isChecked());
    EXPECT_FALSE(off->isChecked());
    EXPECT_FALSE(off->isEnabled());  // greyed in the menu

    host.run([this] {
        win.mnuOn.setChecked(false);
        win.mnuOff.setChecked(true);
    });
    EXPECT_FALSE(on->isChecked());
    EXPECT_TRUE(off->isChecked());

    // Choosing the item runs its Click; the mark is what the handler leaves, not what Qt toggles.
    on->trigger();
    EXPECT_TRUE(win.mnuOn.props().checked);
    EXPECT_TRUE(on->isChecked());
    on->trigger();
    EXPECT_FALSE(win.mnuOn.props().checked);
    EXPECT_FALSE(on->isChecked());

    // A disabled item does nothing even when Qt is asked to trigger it.
    off->setEnabled(true);
    off->trigger();
    EXPECT_TRUE(win.mnuOff.props().checked);
}

TEST_F(DesktopHostTest, TimersTickOnTheRealClockAndShortOnesOnTheSixtyMsGrid) {
    host.run([this] {
        win.timFast.setInterval(40);
        win.timFloor.setInterval(1);
    });
    QElapsedTimer wall;
    wall.start();
    waitMs(480);
    double elapsed = static_cast<double>(wall.elapsed());
    // Timers shorter than the grid run once a grid point at most: about elapsed / 60 ticks each; a loaded machine
    // may lose a few, never gain.
    EXPECT_LE(win.fastTicks, elapsed / 60 + 1);
    EXPECT_GE(win.fastTicks, 4);
    EXPECT_LE(win.floorTicks, elapsed / 60 + 1);
    EXPECT_GE(win.floorTicks, 4);

    // Switched off, it stops.
    host.run([this] { win.timFast.setEnabled(false); });
    int stopped = win.fastTicks;
    waitMs(120);
    EXPECT_EQ(win.fastTicks, stopped);
}

TEST_F(DesktopHostTest, TimersKeepTickingWhileAMessageBoxAsks) {
    host.run([this] { win.timFast.setInterval(60); });
    int ticksWhileAsking = -1;
    QTimer::singleShot(500, [&] {
        ticksWhileAsking = win.fastTicks;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Game Over");
        EXPECT_EQ(box->text(), "Play again?");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Yes)->click();
    });
    rt::MsgResult answer = rt::MsgResult::Ok;
    host.run([&] {
        answer = runtime.msgBox(
            {.text = "Play again?", .title = "Game Over", .buttons = rt::MsgButtons::YesNo, .icon = rt::MsgIcon::Error});
    });
    EXPECT_EQ(answer, rt::MsgResult::Yes);
    EXPECT_GE(ticksWhileAsking, 3);  // about eight; a loaded machine may lose some
}

TEST_F(DesktopHostTest, TheWindowSystemsCloseIsPassedToTheWindow) {
    window()->close();
    EXPECT_EQ(win.closeRequests, 1);
    EXPECT_TRUE(window()->isVisible());  // the game kept it open
    EXPECT_TRUE(win.shown());
}

TEST(DesktopHostEnd, ClosingTheLastWindowUnloadsItAndEndsTheProgram) {
    DesktopHost host;
    rt::Runtime runtime{host};
    TestWindow first{runtime, "frmFirst"};
    TestWindow second{runtime, "frmSecond"};
    host.attach(runtime);
    host.run([&] {
        first.show();
        second.show();
    });
    QPointer<FormWindow> firstWindow = host.windowOf(first);
    ASSERT_TRUE(firstWindow);
    firstWindow->close();
    EXPECT_FALSE(first.loaded());
    EXPECT_FALSE(firstWindow->isVisible());
    EXPECT_FALSE(runtime.ended());

    host.windowOf(second)->close();
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(host.windowOf(second), nullptr);
    EXPECT_EQ(host.exec(), 0);  // returns at once: nothing is left to run
}

TEST(DesktopHostReload, AWindowLoadedAgainShowsItsDesignValuesInNewWidgets) {
    DesktopHost host;
    rt::Runtime runtime{host};
    TestWindow keep{runtime, "frmKeep"};
    TestWindow again{runtime, "frmAgain"};
    host.attach(runtime);
    host.run([&] {
        keep.show();
        again.show();
        again.lblHello.setCaption("Changed");
    });
    QWidget* oldLabel = host.widgetOf(again.lblHello);
    host.run([&] { again.unload(); });
    EXPECT_EQ(host.windowOf(again), nullptr);
    host.run([&] { again.show(); });
    ASSERT_NE(host.windowOf(again), nullptr);
    EXPECT_NE(host.widgetOf(again.lblHello), oldLabel);
    EXPECT_EQ(again.lblHello.props().caption, "Hello");
}

}  // namespace
}  // namespace valdoria::qt

namespace valdoria::qt {
namespace {

TEST(DesktopHostModal, AModalWindowHoldsTheClickHandlerUntilItClosesWhileTimersTick) {
    DesktopHost host;
    rt::Runtime runtime{host};
    TestWindow owner{runtime, "frmOwner"};
    TestWindow info{runtime, "frmInfo"};
    std::vector<std::string> log;
    bool ownerReachableWhileUp = true;
    info.timFast.onTick = [&] { log.push_back("tick"); };
    owner.lblHello.onClick = [&] {
        log.push_back("open");
        info.timFast.setInterval(30);
        info.showModal(&owner);
        log.push_back("closed");
    };
    host.attach(runtime);
    host.run([&] { owner.show(); });
    // The window system closes the info window a little later; meanwhile its timer ticks.
    QTimer::singleShot(200, [&] {
        ownerReachableWhileUp = owner.lblHello.userCanReach();
        host.windowOf(info)->close();
    });
    host.run([&] { owner.lblHello.click(); });
    EXPECT_FALSE(ownerReachableWhileUp);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "open");
    EXPECT_EQ(log.back(), "closed");
    EXPECT_GE(std::count(log.begin(), log.end(), "tick"), 2);  // about six; a loaded machine may lose some
    EXPECT_FALSE(info.loaded());  // closing unloads it: the next showing is a fresh window
    EXPECT_TRUE(owner.lblHello.userCanReach());
}

}  // namespace
}  // namespace valdoria::qt

namespace valdoria::qt {
namespace {

// A window placed at its own spot on the screen, beyond the screen's edge.
class FarWindow : public rt::Form {
public:
    explicit FarWindow(rt::Runtime& runtime)
        : rt::Form(runtime, "frmFar",
                   {.caption = "Far", .width = 2865, .height = 1905, .border = rt::Border::SizableToolWindow,
                    .controlBox = false, .position = rt::StartPosition::Manual, .left = 150000, .top = 150000}) {}
};

// A centred window larger than the offscreen platform's 800 x 600 screen, as the battle window is on a 640 x 480 one.
class HugeWindow : public rt::Form {
public:
    HugeWindow(rt::Runtime& runtime, rt::StartPosition position)
        : rt::Form(runtime, "frmHuge",
                   {.caption = "Huge", .width = 20000, .height = 15000, .border = rt::Border::FixedSingle,
                    .controlBox = false, .position = position}) {}
};

TEST(DesktopHostPlacement, ACentredWindowLargerThanTheScreenKeepsItsTopLeftCornerOnIt) {
    for (rt::StartPosition position : {rt::StartPosition::CenterScreen, rt::StartPosition::CenterOwner}) {
        DesktopHost host;
        rt::Runtime runtime{host};
        HugeWindow huge{runtime, position};
        host.attach(runtime);
        host.run([&] { huge.show(); });
        QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QRect placed = host.windowOf(huge)->frameGeometry();
        ASSERT_GT(placed.width(), area.width());
        EXPECT_EQ(placed.topLeft(), area.topLeft()) << placed.x() << "," << placed.y();
    }
}

TEST(DesktopHostPlacement, AWindowPlacedBeyondTheScreenIsPulledBackInside) {
    DesktopHost host;
    rt::Runtime runtime{host};
    FarWindow far{runtime};
    host.attach(runtime);
    host.run([&] { far.show(); });
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect placed = host.windowOf(far)->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " in " << area.width() << "x"
                                       << area.height();
}

}  // namespace
}  // namespace valdoria::qt

namespace valdoria::qt {
namespace {

// The console's desktop mode: the windows are real, time is not.
struct VirtualClockTest : ::testing::Test {
    DesktopHost host{DesktopHost::Clock::Virtual};
    rt::Runtime runtime{host};
    TestWindow win{runtime};

    void SetUp() override {
        host.attach(runtime);
        host.run([this] { win.show(); });
    }
};

TEST_F(VirtualClockTest, TimersRunOnlyWhenTimeIsAdvancedAndAtTheirExactInterval) {
    host.run([this] {
        win.timFast.setInterval(40);
        win.timFloor.setInterval(1);  // no 16 ms floor: as on the headless host
    });
    waitMs(60);
    EXPECT_EQ(win.fastTicks, 0);
    EXPECT_EQ(win.floorTicks, 0);

    host.advance(100);
    EXPECT_EQ(win.fastTicks, 2);
    EXPECT_EQ(win.floorTicks, 100);
    EXPECT_EQ(host.clockMs(), 100);
    EXPECT_EQ(host.randomizeClock(), 100);  // a reseed mixes in the virtual time, so runs repeat
}

TEST_F(VirtualClockTest, EachMomentsTicksReachTheWidgetsBeforeTheNextMoment) {
    auto* label = host.widgetOf(win.lblHello);
    std::vector<bool> seenBeforeTick;
    win.timFast.onTick = [&] {
        seenBeforeTick.push_back(label->isVisible());
        win.lblHello.setVisible(!win.lblHello.box().visible);
    };
    host.run([this] { win.timFast.setInterval(10); });
    host.advance(30);
    // Every tick found the widget as the previous tick had left the control.
    EXPECT_EQ(seenBeforeTick, (std::vector<bool>{true, false, true}));
}

TEST_F(VirtualClockTest, AMessageBoxIsAnsweredByWhoeverWatchesForIt) {
    host.onMessageBoxShown = [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); };
    rt::MsgResult answer = rt::MsgResult::No;
    host.run([&] { answer = runtime.msgBox({.text = "Again?", .title = "Game Over", .buttons = rt::MsgButtons::YesNo}); });
    EXPECT_EQ(answer, rt::MsgResult::Yes);
}

}  // namespace
}  // namespace valdoria::qt
