#include "runtime/qt/form_window.h"
#include "runtime/qt/screen_reader_bridge.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <optional>

#include "runtime/qt/combo_widget.h"
#include "runtime/qt/inside_widget.h"
#include "runtime/qt/option_widget.h"
#include "runtime/qt/painted_control.h"
#include "runtime/qt/widget_parts.h"

namespace valdoria::qt {

namespace {

// The text a menu item shows. A menu on the bar whose caption names no access letter gets its first letter, so
// that every menu of the bar opens with Alt and a letter, as a desktop's menus do; the caption stays the game's.
QString menuText(const rt::MenuItem& item) {
    QString text = qs(item.props().caption);
    if (!item.parent() && !text.contains(QLatin1Char('&')) && !text.isEmpty()) text.prepend(QLatin1Char('&'));
    return text;
}

}  // namespace

// A size or place written from outside (the console's `set`) may be any finite number: held to a million pixels
// either way, far beyond any screen, so that it always fits an int.
int toPixels(double twips, int scale) {
    return static_cast<int>(std::lround(std::clamp(twips * scale / rt::kTwipsPerPixel, -1e6, 1e6)));
}

FormWindow::FormWindow(rt::Form& form, int scale, WindowEvents events, QWidget* parent)
    : QWidget(parent), form_(form), scale_(scale), events_(std::move(events)), loadSequence_(form.loadSequence()) {
    build();
    syncAll();
    stackWidgets();
    built_ = true;
}

// The window may outlive the runtime's window it shows (it is deleted later, after the event that dropped it):
// its widgets must not report anything while they go.
FormWindow::~FormWindow() {
    for (auto& [control, widget] : widgets_) widget->blockSignals(true);
    for (auto& [item, action] : actions_) action->blockSignals(true);
}

void FormWindow::build() {
    if (!form_.topMenus().empty()) buildMenus();
    inside_ = new InsideWidget(form_, scale_, events_, this);
}

bool FormWindow::drawsWidgetFor(rt::ControlKind kind) {
    switch (kind) {
        case rt::ControlKind::Label:
        case rt::ControlKind::Image:
        case rt::ControlKind::Shape:
        case rt::ControlKind::Frame:
        case rt::ControlKind::OptionButton:
        case rt::ControlKind::ComboBox: return true;
        default: return false;  // menus are in the bar; timers and the MIDI control have no widget
    }
}

QRect FormWindow::pixelRect(const rt::Control& control) const {
    const rt::Box& b = control.box();
    return {toPixels(b.left, scale_), toPixels(b.top, scale_), toPixels(b.width, scale_), toPixels(b.height, scale_)};
}

// Whether any part of the control shows: inside each of its containers and inside the window's inside.
bool FormWindow::isOnWindow(const rt::Control& control) const {
    QRect part = pixelRect(control);
    for (const rt::Control* box = control.container(); box; box = box->container()) {
        QRect outer = pixelRect(*box);
        part = part.translated(outer.topLeft()) & outer;
    }
    return part.intersects(inside_->rect());
}

QWidget* FormWindow::makeWidget(rt::Control& control) {
    // Inside its container's widget, made first (a control that shows lies in a container that shows).
    QWidget* parent = inside_;
    if (rt::Control* box = control.container()) {
        if (!hasWidget(*box)) {
            syncControl(*box);
            // The container, coming in, brings the controls inside it, this one too.
            if (QWidget* made = widgetOf(control)) return made;
        }
        if (QWidget* boxWidget = widgetOf(*box)) parent = boxWidget;
    }
    QWidget* w = nullptr;
    switch (control.kind()) {
        case rt::ControlKind::Label:
        case rt::ControlKind::Image:
        case rt::ControlKind::Shape:
        case rt::ControlKind::Frame: w = new PaintedControl(control, scale_, events_, parent); break;
        case rt::ControlKind::OptionButton:
            w = new OptionWidget(static_cast<rt::OptionButton&>(control), scale_, events_, parent);
            break;
        case rt::ControlKind::ComboBox:
            w = new ComboWidget(static_cast<rt::ComboBox&>(control), scale_, events_, parent);
            break;
        default: return nullptr;
    }
    widgets_[&control] = w;
    if (&control == highlighted_) static_cast<PaintedControl*>(w)->setHighlight(highlightLook_);
    if (built_) {
        // A control that came into the shown part of a window already built: its place in the stacking, and the
        // keyboard's watch, as the others have.
        stackWidgets();
        if (events_.widgetsAdded) events_.widgetsAdded(*this);
    }
    return w;
}

// A control that left the shown part gives up its widget, and so do the controls inside it.
void FormWindow::dropWidget(const rt::Control& control) {
    auto it = widgets_.find(&control);
    if (it == widgets_.end()) return;
    QWidget* w = it->second;
    std::erase_if(widgets_, [w](const auto& entry) { return entry.second == w || w->isAncestorOf(entry.second); });
    for (QWidget* child : w->findChildren<QWidget*>()) child->blockSignals(true);
    w->blockSignals(true);
    w->hide();
    w->deleteLater();  // it may be the widget whose click is being handled right now
}

// Stacking: the drawn controls in design order (later ones on top), the windowed controls above them all.
void FormWindow::stackWidgets() {
    for (bool windowed : {false, true}) {
        for (rt::Control* c : form_.controls()) {
            auto it = widgets_.find(c);
            if (it != widgets_.end() && isWindowed(c->kind()) == windowed) it->second->raise();
        }
    }
}

void FormWindow::buildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    menuBar_->setFont(gameFont({}, scale_));
    std::function<void(rt::MenuItem*, QMenu*)> addChildren = [&](rt::MenuItem* parent, QMenu* menu) {
        for (rt::MenuItem* child : parent->children()) {
            QAction* action = nullptr;
            if (child->props().caption == "-") {
                action = menu->addSeparator();
            } else if (!child->children().empty()) {
                QMenu* sub = menu->addMenu(qs(child->props().caption));
                addChildren(child, sub);
                action = sub->menuAction();
            } else {
                action = menu->addAction(qs(child->props().caption));
                connect(action, &QAction::triggered, this, [this, child] {
                    if (events_.menuTriggered) events_.menuTriggered(*child);
                });
            }
            actions_[child] = action;
        }
    };
    for (rt::MenuItem* top : form_.topMenus()) {
        QAction* action = nullptr;
        if (top->children().empty()) {
            action = menuBar_->addAction(menuText(*top));
            connect(action, &QAction::triggered, this, [this, top] {
                if (events_.menuTriggered) events_.menuTriggered(*top);
            });
        } else {
            QMenu* menu = new QMenu(menuText(*top), menuBar_);
            menu->setFont(gameFont({}, scale_));
            addChildren(top, menu);
            action = menuBar_->addMenu(menu);
        }
        actions_[top] = action;
    }
}

// Called for every change of the window and every showing of it, also while it is shown (the turn's tick shows the
// command window again and again): only what differs from what the window shows is passed on to Qt.
void FormWindow::syncForm() {
    const rt::FormDesign& design = form_.design();
    int w = toPixels(formNumber(form_, "Width"), scale_);
    int h = toPixels(formNumber(form_, "Height"), scale_);
    if (QSize(w, h) != shownSize_) {
        shownSize_ = QSize(w, h);
        setFixedSize(w, h);
        // The window's height holds its menu bar; the controls sit below the bar.
        int barHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
        if (menuBar_) menuBar_->setGeometry(0, 0, w, barHeight);
        inside_->setGeometry(0, barHeight, w, h - barHeight);
        // Controls may have come into the shown part or left it.
        if (built_) {
            for (rt::Control* c : form_.controls()) {
                if (hasWidget(*c) != isOnWindow(*c)) syncControl(*c);
            }
        }
    }
    setWindowTitle(qs(form_.getProperty("Caption").value_or(design.caption)));
    if (!design.icon.empty() && !iconSet_) {
        iconSet_ = true;
        QIcon icon = iconAtAllSizes(qs(design.icon.resource));
        if (!icon.isNull()) setWindowIcon(icon);
    }
    if (form_.loaded()) {
        const rt::Picture& pointer = form_.mouseIcon();
        if (!(pointer == cursorPicture_)) {
            cursorPicture_ = pointer;
            std::optional<QCursor> cursor = pointer.empty() ? std::nullopt : pointerCursor(pointer, scale_);
            if (cursor) setCursor(*cursor);
            else unsetCursor();
        }
    }
}

void FormWindow::syncControl(rt::Control& control) {
    if (control.kind() == rt::ControlKind::MenuItem) {
        syncMenu(static_cast<rt::MenuItem&>(control));
        return;
    }
    if (!drawsWidgetFor(control.kind())) return;
    if (!isOnWindow(control)) {
        // Wholly outside the shown part (the battle window's hidden panels): no widget and nothing to repaint;
        // its values live in the runtime.
        dropWidget(control);
        return;
    }
    QWidget* w = widgetOf(control);
    if (!w) w = makeWidget(control);
    const rt::Box& b = control.box();
    bool visible = b.visible;
    if (control.kind() == rt::ControlKind::Image) {
        const rt::Picture& picture = static_cast<rt::Image&>(control).props().picture;
        visible = visible && !picture.empty();  // an image with no picture shows nothing
    }
    w->setGeometry(pixelRect(control));
    switch (control.kind()) {
        case rt::ControlKind::OptionButton: static_cast<OptionWidget*>(w)->refresh(); break;
        case rt::ControlKind::ComboBox: static_cast<ComboWidget*>(w)->refresh(); break;
        default: static_cast<PaintedControl*>(w)->refresh(); break;
    }
    w->setVisible(visible);
    if (control.kind() == rt::ControlKind::Frame && built_) {
        // Moved or resized, a frame may bring the controls inside it into the shown part or take them out of it.
        for (rt::Control* c : form_.controls()) {
            bool inside = false;
            for (const rt::Control* box = c->container(); box && !inside; box = box->container()) inside = box == &control;
            if (inside && hasWidget(*c) != isOnWindow(*c)) syncControl(*c);
        }
    }
}

void FormWindow::syncMenu(rt::MenuItem& item) {
    auto it = actions_.find(&item);
    if (it == actions_.end()) return;
    QAction* action = it->second;
    const rt::MenuDesign& d = item.props();
    QSignalBlocker block(action);
    if (d.caption != "-") action->setText(menuText(item));
    // Only a checked item is checkable, so that an unchecked one shows no empty box.
    action->setCheckable(d.checked);
    action->setChecked(d.checked);
    action->setEnabled(item.box().enabled);
    action->setVisible(item.box().visible);
}

void FormWindow::releaseScreenMemory() {
    if (isVisible()) return;
    static_cast<InsideWidget*>(inside_)->dropBackground();
    destroy();  // the native window and its backing store; showing the window again makes new ones
}

void FormWindow::syncAll() {
    syncForm();
    for (rt::Control* c : form_.controls()) syncControl(*c);
}

QWidget* FormWindow::widgetOf(const rt::Control& control) const {
    auto it = widgets_.find(&control);
    return it == widgets_.end() ? nullptr : it->second;
}

const rt::Control* FormWindow::controlOf(const QWidget* widget) const {
    for (; widget && widget != this; widget = widget->parentWidget()) {
        for (auto& [control, w] : widgets_) {
            if (w == widget) return control;
        }
    }
    return nullptr;
}

QString FormWindow::shownText(const rt::Control& control) const {
    QWidget* w = widgetOf(control);
    if (!w) return {};
    if (control.kind() == rt::ControlKind::Label) return static_cast<PaintedControl*>(w)->caption();
    if (control.kind() == rt::ControlKind::ComboBox) return static_cast<QComboBox*>(w)->currentText();
    return {};
}

void FormWindow::setHighlighted(rt::Control* label, const TextHighlight& look) {
    if (label && label->kind() != rt::ControlKind::Label) return;
    if (highlighted_ == label) return;
    highlightLook_ = look;
    if (QWidget* old = highlighted_ ? widgetOf(*highlighted_) : nullptr) static_cast<PaintedControl*>(old)->setHighlight({});
    highlighted_ = label;
    if (QWidget* now = label ? widgetOf(*label) : nullptr) {
        static_cast<PaintedControl*>(now)->setHighlight(look);
        screenReaderFocusMoved(now);
    }
}

QAction* FormWindow::actionOf(const rt::MenuItem& item) const {
    auto it = actions_.find(&item);
    return it == actions_.end() ? nullptr : it->second;
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The runtime decides whether the window closes; the host hides or deletes it afterwards.
    event->ignore();
    if (events_.closeRequested) events_.closeRequested(form_);
}

}  // namespace valdoria::qt

#if defined(__SANITIZE_ADDRESS__)
// In a build with the address sanitizer, leaks of system libraries that are not the game's: the font configuration
// library keeps caches it never frees once Qt has asked it for fonts, and the D-Bus library keeps a block from the
// session bus connection Qt makes at start. Defined beside the window code, which every program showing or drawing a
// window links, so that the game itself gets it as well as the console and the tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif
