#include "desktop_driver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "runtime/convert.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/game_style.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/gamepads.h"
#include "runtime/qt/input_guard.h"
#include "runtime/qt/render.h"
#include "runtime/qt/surface_windows.h"

namespace valdoria::console {

namespace {

using rt::unreachable::cannotClick;
using rt::unreachable::cannotClose;

// Why a click misses a control that lies wholly outside the part of its window that shows.
constexpr std::string_view kOutsideItsWindow = "no part of it is inside its window";

// The offscreen platform takes its screens from a JSON file, which it reads while the application starts. The file
// lives in memory, so that nothing is left in the temporary folder however the process ends (a signal included)
// and an unwritable temporary folder changes nothing; where such a file cannot be made, a temporary file stands
// in for it until the application has started. Kept open (or on disk) only as long as this object lives.
class OffscreenScreenFile {
public:
    explicit OffscreenScreenFile(QSize screen) {
        const QByteArray json = QStringLiteral(R"({"screens": [{"name": "valdoria", "x": 0, "y": 0, "width": %1,
            "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                                    .arg(screen.width())
                                    .arg(screen.height())
                                    .toUtf8();
        fd_ = memfd_create("valdoria-screen", MFD_CLOEXEC);
        if (fd_ >= 0 && writeAll(json)) {
            path_ = "/proc/self/fd/" + QByteArray::number(fd_);
            if (QFile::exists(QString::fromUtf8(path_))) return;
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        path_.clear();
        file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/valdoria-screen-XXXXXX.json"));
        if (file_.open() && file_.write(json) == json.size() && file_.flush()) {
            path_ = QFile::encodeName(file_.fileName());
        } else {
            error_ = file_.errorString().toStdString();
        }
    }
    ~OffscreenScreenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OffscreenScreenFile(const OffscreenScreenFile&) = delete;
    OffscreenScreenFile& operator=(const OffscreenScreenFile&) = delete;

    // The path to give the platform; empty when no file could be made, and `error()` says why.
    const QByteArray& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    bool writeAll(const QByteArray& data) {
        QFile memory;
        return memory.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
               memory.write(data) == data.size() && memory.flush();
    }

    int fd_ = -1;
    QTemporaryFile file_;
    QByteArray path_;
    std::string error_;
};

// The offscreen platform says, each time, that it has no stacking or keyboard grab to offer: notices about the
// stand-in screen, not about the game. Everything else goes to stderr.
void quietOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

// The application of the process on the offscreen screen, with the game's own settings. A screen of the size asked
// for or none: without its file the platform would quietly make one of 800x600 pixels.
void makeApplication(QSize screen) {
    if (QCoreApplication::instance()) return;
    OffscreenScreenFile config(screen);
    if (config.path().isEmpty()) {
        std::fprintf(stderr, "valdoria: cannot make the %dx%d offscreen screen: %s\n", screen.width(),
                     screen.height(), config.error().c_str());
        std::exit(2);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.path());
    qInstallMessageHandler(quietOffscreenNotices);
    qt::ensureApplication();
    valdoria::qt::useGameStyle();
}

// The visible part of a widget, in its window's coordinates: its rectangle cut by every widget that holds it.
QRect visibleRect(QWidget* widget, QWidget* window) {
    QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    }
    return r & window->rect();
}

// The window of the window system that gets the input meant for a point of a game window: the window's own, or,
// for a window drawn inside the full-screen surface, the surface's, `at` then moved to the surface's point.
QWindow* inputWindow(QWidget* window, QPoint& at) {
    QGraphicsProxyWidget* proxy = window->graphicsProxyWidget();
    QGraphicsView* view = proxy && proxy->scene() ? proxy->scene()->views().value(0) : nullptr;
    if (!view) return window->windowHandle();
    const QPoint global = view->viewport()->mapToGlobal(view->mapFromScene(proxy->mapToScene(QPointF(at))));
    at = view->window()->mapFromGlobal(global);
    return view->window()->windowHandle();
}

// The window's frame on the screen (inside the surface: where the surface shows it).
QRect onScreen(QWidget* window) {
    QGraphicsProxyWidget* proxy = window->graphicsProxyWidget();
    QGraphicsView* view = proxy && proxy->scene() ? proxy->scene()->views().value(0) : nullptr;
    if (!view) return window->frameGeometry();
    const QRect inView = view->mapFromScene(proxy->sceneBoundingRect()).boundingRect();
    return QRect(view->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

// Inside the surface, the window the player turns to takes the keyboard, as a click on it would give it.
void turnTo(QWidget* window) {
    if (QGraphicsProxyWidget* proxy = window->graphicsProxyWidget(); proxy && proxy->scene()) {
        if (proxy->scene()->activeWindow() != proxy) proxy->scene()->setActiveWindow(proxy);
        if (!proxy->hasFocus()) proxy->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// A left click as the window system delivers it: to the window, at a point in it.
void clickAt(QWidget* window, QPoint at) {
    QWindow* handle = inputWindow(window, at);
    if (!handle) return;
    QTest::mouseMove(handle, at);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
}

// Qt's names of keys ("Up", "Return", "Shift+Tab"), separated by blanks; nothing when one is not a key.
std::optional<std::vector<QKeyCombination>> parseKeys(std::string_view names) {
    std::vector<QKeyCombination> presses;
    for (const QString& name : QString::fromUtf8(names.data(), static_cast<qsizetype>(names.size()))
                                   .split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts)) {
        QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) return std::nullopt;
        presses.push_back(sequence[0]);
    }
    if (presses.empty()) return std::nullopt;
    return presses;
}

}  // namespace

bool DesktopDriver::knownKeys(std::string_view names) { return parseKeys(names).has_value(); }

struct DesktopDriver::Impl {
    qt::DesktopHost host{qt::DesktopHost::Clock::Virtual};
    rt::Runtime* runtime = nullptr;

    qt::FormWindow* shownWindow(const rt::Form& form) const {
        qt::FormWindow* window = host.windowOf(form);
        return window && window->isVisible() ? window : nullptr;
    }
    // A modal window other than this one takes every click.
    bool behindModal(QWidget* window) const {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != window;
    }
    void settle() {
        QCoreApplication::processEvents();
        host.sync();
    }
    // A list's popup left open takes the next click only to close itself, as on the desktop; a player who clicks
    // elsewhere clicks again. So the console closes it first (Escape, which picks nothing) and then clicks.
    // The open menu or list: the window system's, or one inside the full-screen surface.
    QWidget* openPopup() const {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        return host.surface() ? host.surface()->openPopup() : nullptr;
    }
    void closePopup() {
        for (int guard = 0; guard < 4 && openPopup(); ++guard) {
            QWidget* popup = openPopup();
            QPoint corner;
            if (QWindow* handle = inputWindow(popup, corner)) QTest::keyClick(handle, Qt::Key_Escape);
            if (openPopup() == popup) popup->close();
            settle();
        }
    }
};

DesktopDriver::DesktopDriver(QSize screen, bool fullScreen) {
    makeApplication(screen);
    impl_ = std::make_unique<Impl>();
    if (fullScreen) impl_->host.setFullScreen(true);
    // A queued answer is a player's who has read the question: the box's first moments, while it ignores clicks
    // and keys, have passed when it comes.
    impl_->host.questionClock = [this] { return questionReadMs_; };
    impl_->host.onMessageBoxShown = [this](QMessageBox& box) {
        questionReadMs_ += qt::kQuestionGuardMs;
        // Answered from the queue as on the headless host: No, and a complaint, when nothing is queued.
        rt::MsgResult answer = rt::MsgResult::No;
        if (answers_.empty()) {
            if (onUnanswered) onUnanswered({box.text().toStdString(), box.windowTitle().toStdString()});
        } else {
            answer = answers_.front();
            answers_.pop_front();
        }
        QAbstractButton* button = box.button(answer == rt::MsgResult::Yes ? QMessageBox::Yes
                                             : answer == rt::MsgResult::No ? QMessageBox::No
                                                                           : QMessageBox::Ok);
        if (byPad_) answerByPad(box, answer);
        if (!box.isVisible()) return;
        if (!button) button = box.buttons().value(0);
        if (button) {
            QPoint at = button->mapTo(&box, button->rect().center());
            clickAt(&box, at);
        }
        if (box.isVisible()) box.done(answer == rt::MsgResult::Yes ? QMessageBox::Yes : QMessageBox::No);
    };
}

DesktopDriver::~DesktopDriver() = default;

rt::Host& DesktopDriver::host() { return impl_->host; }

void DesktopDriver::attach(rt::Runtime& runtime) {
    impl_->runtime = &runtime;
    impl_->host.attach(runtime);
}

void DesktopDriver::run(const std::function<void()>& event) {
    impl_->host.run(event);
    impl_->settle();
}

void DesktopDriver::advance(int64_t ms) {
    impl_->host.advance(ms);
    impl_->settle();
}

std::optional<std::string> DesktopDriver::click(rt::Control& control) {
    if (control.kind() == rt::ControlKind::MenuItem) return clickMenu(static_cast<rt::MenuItem&>(control));
    return clickIn(control, nullptr);
}

// A click that reaches the window while the game is paused (on "Paused" over the battle field, or on a widget):
// the host lets it go unanswered. A list's popup that it opened is closed again, so that nothing is left of it.
std::optional<std::string> DesktopDriver::pausedClick(QWidget* window, QPoint at) {
    clickAt(window, at);
    impl_->settle();
    impl_->closePopup();
    return cannotClick(rt::unreachable::kPaused);
}

// A click on a control's widget, at the centre of `part` of it (its rectangle when null) as far as it is visible.
std::optional<std::string> DesktopDriver::clickIn(rt::Control& control, const QRect* part) {
    byPad_ = false;
    impl_->closePopup();
    qt::FormWindow* window = impl_->shownWindow(control.form());
    QWidget* widget = window ? window->widgetOf(control) : nullptr;
    if (!window || (!widget && !qt::FormWindow::drawsWidgetFor(control.kind()))) {
        return cannotClick(rt::unreachable::kWindowNotShown);
    }
    if (impl_->behindModal(window)) return cannotClick(rt::unreachable::kBehindModal);
    if (!widget) {
        // Wholly outside the window's shown part, it has no widget to click.
        auto why = control.whyUnreachable();
        return cannotClick(why ? *why : kOutsideItsWindow);
    }
    if (!widget->isVisibleTo(window)) return cannotClick(rt::unreachable::kHidden);
    // A disabled label or image lets clicks through to the window.
    if (!widget->isEnabledTo(window) || widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        return cannotClick(rt::unreachable::kDisabled);
    }
    QRect area = visibleRect(widget, window);
    if (part) area &= part->translated(widget->mapTo(window, QPoint(0, 0)));
    if (area.isEmpty()) return cannotClick(kOutsideItsWindow);
    QPoint at = area.center();
    if (impl_->host.paused()) return pausedClick(window, at);
    QWidget* there = window->childAt(at);
    if (there != widget && !widget->isAncestorOf(there)) {
        const rt::Control* other = window->controlOf(there);
        return "is covered by " + (other ? other->form().name() + "." + other->fullName() : std::string("the window"));
    }
    // The window can show a control the game no longer lets the player reach; the host then drops the click.
    auto refused = control.whyUnreachable();
    clickAt(window, at);
    impl_->settle();
    if (refused) return cannotClick(*refused);
    return std::nullopt;
}

std::optional<std::string> DesktopDriver::clickMenu(rt::MenuItem& item) {
    byPad_ = false;
    impl_->closePopup();
    qt::FormWindow* window = impl_->shownWindow(item.form());
    if (!window || !window->menuBar()) return cannotClick(rt::unreachable::kWindowNotShown);
    if (impl_->behindModal(window)) return cannotClick(rt::unreachable::kBehindModal);
    if (auto why = item.whyUnreachable()) return cannotClick(*why);
    // The path from the menu bar down to the item: each menu opened by a click on its title.
    std::vector<rt::MenuItem*> path;
    for (rt::MenuItem* m = &item; m; m = m->parent()) path.insert(path.begin(), m);
    QWidget* container = window->menuBar();
    for (rt::MenuItem* step : path) {
        QAction* action = window->actionOf(*step);
        if (!action || !action->isVisible()) return cannotClick(rt::unreachable::kHidden);
        if (!action->isEnabled()) return cannotClick(rt::unreachable::kDisabled);
        QRect r = container == window->menuBar() ? window->menuBar()->actionGeometry(action)
                                                 : static_cast<QMenu*>(container)->actionGeometry(action);
        if (r.isEmpty()) return cannotClick(rt::unreachable::kHidden);
        QWidget* target = container == window->menuBar() ? static_cast<QWidget*>(window) : container;
        QPoint at = container->mapTo(target, r.center());
        clickAt(target, at);
        if (step != &item) {
            QMenu* menu = action->menu();
            if (!menu || !menu->isVisible()) return cannotClick("its menu did not open");
            container = menu;
        }
    }
    impl_->settle();
    return std::nullopt;
}

std::optional<std::string> DesktopDriver::clickWindow(rt::Form& form) {
    byPad_ = false;
    impl_->closePopup();
    qt::FormWindow* window = impl_->shownWindow(form);
    if (!window) return cannotClick(rt::unreachable::kWindowNotShown);
    if (impl_->behindModal(window)) return cannotClick(rt::unreachable::kBehindModal);
    // The first point of the window's inside, from its middle outwards, that no control covers.
    QWidget* inside = window->inside();
    QRect area(inside->mapTo(window, QPoint(0, 0)), inside->size());
    QPoint centre = area.center();
    if (impl_->host.paused()) return pausedClick(window, centre);
    for (int step = 0; step < area.width() / 2 + area.height() / 2; step += 2) {
        for (QPoint at : {centre + QPoint(step, step), centre - QPoint(step, step), centre + QPoint(step, -step),
                          centre + QPoint(-step, step)}) {
            if (area.contains(at) && window->childAt(at) == inside) {
                clickAt(window, at);
                impl_->settle();
                return std::nullopt;
            }
        }
    }
    return "has no free background to click";
}

std::optional<std::string> DesktopDriver::open(rt::ComboBox& combo) {
    byPad_ = false;
    auto* widget = qobject_cast<QComboBox*>(impl_->host.widgetOf(combo));
    if (widget && widget->view()->isVisible()) return std::nullopt;  // already open
    // A player opens a list by its arrow button (a click into a list's text field only places the caret).
    QRect arrow;
    if (widget) {
        QStyleOptionComboBox option;
        option.initFrom(widget);
        option.editable = widget->isEditable();
        option.subControls = QStyle::SC_All;
        arrow = widget->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, widget);
    }
    if (auto ignored = clickIn(combo, arrow.isEmpty() ? nullptr : &arrow)) return ignored;
    if (!widget || !widget->view()->isVisible()) return "did not open";
    return std::nullopt;
}

std::optional<std::string> DesktopDriver::pick(rt::ComboBox& combo, int index) {
    byPad_ = false;
    if (auto ignored = open(combo)) return ignored;
    auto* widget = qobject_cast<QComboBox*>(impl_->host.widgetOf(combo));
    QAbstractItemView* view = widget->view();
    // A long list shows part of its entries: the player scrolls the entry into view first.
    QModelIndex entry = view->model()->index(index, widget->modelColumn());
    view->scrollTo(entry);
    QCoreApplication::processEvents();
    QRect item = view->visualRect(entry) & view->viewport()->rect();
    QWidget* popup = view->window();
    QPoint from = view->viewport()->mapTo(popup, QPoint(item.left() + 2, item.center().y()));
    QWindow* handle = inputWindow(popup, from);
    if (item.isEmpty() || !handle) return "shows no entry " + std::to_string(index);
    QPoint at = view->viewport()->mapTo(popup, item.center());
    // The pointer comes over the entry from its left end, as a player's hand does: a list whose popup opens over
    // the list itself takes no click until the pointer has moved on from where the list was opened.
    QTest::mouseMove(handle, from);
    if (impl_->host.paused()) return pausedClick(popup, at);
    clickAt(popup, at);
    impl_->settle();
    return std::nullopt;
}

std::optional<std::string> DesktopDriver::close(rt::Form& form) {
    impl_->closePopup();
    qt::FormWindow* window = impl_->shownWindow(form);
    if (!window) return "is not shown";
    // The window system sends no close request to a window that a modal one blocks.
    if (impl_->behindModal(window)) return cannotClose(rt::unreachable::kBehindModal);
    // The window system's close request, as a click on the frame's close button sends it.
    QCloseEvent request;
    if (window->windowHandle()) QCoreApplication::sendEvent(window->windowHandle(), &request);
    else QCoreApplication::sendEvent(window, &request);  // inside the surface: its own close
    impl_->settle();
    return std::nullopt;
}

std::optional<std::string> DesktopDriver::keys(rt::Form& form, std::string_view names) {
    byPad_ = false;
    qt::FormWindow* window = impl_->shownWindow(form);
    if (!window) return "is not shown";
    for (QKeyCombination press : parseKeys(names).value_or(std::vector<QKeyCombination>{})) {
        QWidget* active = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
        turnTo(active);
        QPoint corner;
        if (QWindow* handle = inputWindow(active, corner)) QTest::keyClick(handle, press.key(), press.keyboardModifiers());
        impl_->settle();
    }
    return std::nullopt;
}

namespace {

std::optional<std::vector<rt::Button>> parseButtons(std::string_view names) {
    std::vector<rt::Button> presses;
    for (const QString& name : QString::fromUtf8(names.data(), static_cast<qsizetype>(names.size()))
                                   .split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts)) {
        auto button = qt::padButtonNamed(name.toStdString());
        if (!button) return std::nullopt;
        presses.push_back(*button);
    }
    if (presses.empty()) return std::nullopt;
    return presses;
}

}  // namespace

bool DesktopDriver::knownButtons(std::string_view names) { return parseButtons(names).has_value(); }

bool DesktopDriver::plugPad() {
    bool plugged = impl_->host.gamepads().plugVirtual();
    impl_->settle();
    return plugged;
}

void DesktopDriver::unplugPad() {
    impl_->host.gamepads().unplugVirtual();
    impl_->settle();
}

void DesktopDriver::pressButton(int button) {
    qt::Gamepads& pads = impl_->host.gamepads();
    pads.setVirtualButton(static_cast<rt::Button>(button), true);
    impl_->settle();
    pads.setVirtualButton(static_cast<rt::Button>(button), false);
    impl_->settle();
}

std::optional<std::string> DesktopDriver::pad(std::string_view names) {
    if (!impl_->host.gamepads().virtualPlugged()) return "the controller is unplugged (pad plug puts it back)";
    byPad_ = true;
    for (rt::Button button : parseButtons(names).value_or(std::vector<rt::Button>{})) {
        pressButton(static_cast<int>(button));
    }
    return std::nullopt;
}

// `b` first, which must leave the question up; for No, right to the No button; then `a`. What is left of the
// question (a press that did not answer it) the caller clicks.
void DesktopDriver::answerByPad(QMessageBox& box, rt::MsgResult answer) {
    if (!impl_->host.gamepads().virtualPlugged()) return;
    QPointer<QMessageBox> up = &box;
    pressButton(static_cast<int>(rt::Button::B));
    bool answered = !up || !box.isVisible();
    if (!answered) {
        if (answer == rt::MsgResult::No) pressButton(static_cast<int>(rt::Button::DpRight));
        pressButton(static_cast<int>(rt::Button::A));
    }
    if (!onPadFault) return;
    if (answered) onPadFault("the controller's b answered the question \"" + box.text().toStdString() + "\"");
    else if (up && box.isVisible()) onPadFault("the controller's a did not answer the question");
}

std::string DesktopDriver::shown(rt::Form& form, rt::Control* control) {
    qt::FormWindow* window = impl_->shownWindow(form);
    if (!control) return rt::boolText(window != nullptr);
    if (control->kind() == rt::ControlKind::Label || control->kind() == rt::ControlKind::ComboBox) {
        return window ? window->shownText(*control).toStdString() : std::string();
    }
    if (control->kind() == rt::ControlKind::MenuItem) {
        QAction* action = window ? window->actionOf(static_cast<rt::MenuItem&>(*control)) : nullptr;
        return rt::boolText(action && action->isVisible());
    }
    QWidget* widget = window ? window->widgetOf(*control) : nullptr;
    return rt::boolText(widget && widget->isVisible());
}

bool DesktopDriver::insideWindow(rt::Form& form, const rt::Control& control) {
    qt::FormWindow* window = impl_->shownWindow(form);
    return window && window->isOnWindow(control);
}

std::string DesktopDriver::screenRect(rt::Form& form) {
    qt::FormWindow* window = impl_->shownWindow(form);
    if (!window) return {};
    QRect r = onScreen(window);
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
           std::to_string(r.height());
}

}  // namespace valdoria::console
