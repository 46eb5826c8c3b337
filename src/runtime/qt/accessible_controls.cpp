/*
 * Answers a screen reader's questions about the game's windows through one shared view pointer. Qt
 * hands each widget to the factory gameWidgets, which picks a class for a window, its inside or a
 * hand-drawn control, and returns null for the rest. The inside lists its children through
 * readableChildren, and a drawn control asks the view for its role, name and state; both are
 * worked out anew at each question, so no answer is stored here. A press travels the other way,
 * from doAction through a queued timer to the window's controlClicked event.
 */
#include "runtime/qt/accessible_controls.h"

#include <QAccessibleValueInterface>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "runtime/form.h"
#include "runtime/qt/form_window.h"

namespace valdoria::qt {

namespace {

// Borrowed from the caller of installAccessibleControls: the view must stay alive until another
// one, or null, takes its place.
rt::ScreenReaderView* theView = nullptr;

// Null for a null widget and for one whose top-level window is not a FormWindow, so callers check
// the result.
FormWindow* formWindowOf(const QWidget* widget) {
    return widget ? dynamic_cast<FormWindow*>(widget->window()) : nullptr;
}

QAccessible::Role roleFor(rt::ReadAs as) {
    switch (as) {
        case rt::ReadAs::Button: return QAccessible::Button;
        case rt::ReadAs::Text: return QAccessible::StaticText;
        case rt::ReadAs::Picture: return QAccessible::Graphic;
        case rt::ReadAs::ProgressBar: return QAccessible::ProgressBar;
        case rt::ReadAs::StatusBar: return QAccessible::StatusBar;
    }
    // With no default in the switch, a compiler can warn when a new ReadAs value has no case.
    return QAccessible::Client;
}

// A game window: a window named by its title; one shown modally (the credits) a dialog, which a reader reads
// whole as it opens.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
    QAccessible::Role role() const override {
        FormWindow* window = formWindowOf(widget());
        return window && window->form().isModal() ? QAccessible::Dialog : QAccessible::Window;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->windowTitle() : QAccessibleWidget::text(t);
    }
};

// A window's inside: the controls that read, in reading order; named where the window is about someone.
class InsideAccessible : public QAccessibleWidget {
public:
    explicit InsideAccessible(QWidget* inside) : QAccessibleWidget(inside, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override {
        FormWindow* window = formWindowOf(widget());
        if (t != QAccessible::Name || !window || !theView) return QAccessibleWidget::text(t);
        return QString::fromStdString(theView->paneName(window->form()));
    }
    int childCount() const override { return static_cast<int>(children().size()); }
    // The list is rebuilt at each call, so an index holds only while no control is shown, hidden
    // or reordered.
    QAccessibleInterface* child(int index) const override {
        std::vector<QWidget*> all = children();
        if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(all[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        std::vector<QWidget*> all = children();
        // A null child is looked up as a null widget, which the list does not hold, and so gives
        // -1.
        auto at = std::find(all.begin(), all.end(), child ? child->object() : nullptr);
        return at == all.end() ? -1 : static_cast<int>(at - all.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* w : children()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            // Both sides are in screen coordinates. Where controls overlap, the first in reading
            // order wins, not the topmost.
            if (iface && iface->rect().contains(x, y)) return iface;
        }
        return nullptr;
    }

private:
    std::vector<QWidget*> children() const {
        FormWindow* window = formWindowOf(widget());
        return window ? readableChildren(*window) : std::vector<QWidget*>{};
    }
};

// A drawn control, as the game's view reads it at the moment asked.
class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ControlAccessible(QWidget* widget, const rt::Control& control)
        : QAccessibleWidget(widget, QAccessible::Client), control_(control) {}

    QAccessible::Role role() const override {
        std::optional<rt::ReadOut> out = readOut();
        return out ? roleFor(out->as) : QAccessible::Client;
    }
    QString text(QAccessible::Text t) const override {
        std::optional<rt::ReadOut> out = readOut();
        if (!out) return {};
        if (t == QAccessible::Name) return QString::fromStdString(out->name);
        if (t == QAccessible::Description) return QString::fromStdString(out->description);
        if (t == QAccessible::Value && out->as == rt::ReadAs::ProgressBar) return QString::number(out->value);
        return {};
    }
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) {
            std::optional<rt::ReadOut> out = readOut();
            // The cast selects the value interface's base before the pointer becomes void*.
            // Without it the caller would take the start of the object for that base.
            return out && out->as == rt::ReadAs::ProgressBar ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // Pressing: the click a player's mouse or key gives, after the reader's call has its answer (a click may open a
    // window that waits for the player).
    QStringList actionNames() const override {
        std::optional<rt::ReadOut> out = readOut();
        return out && out->pressable ? QStringList{pressAction()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override;

    QVariant currentValue() const override { return readOut().value_or(rt::ReadOut{}).value; }
    // The value belongs to the game, so a reader's attempt to set it does nothing.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return readOut().value_or(rt::ReadOut{}).maximum; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // A missing view and a control that does not read give the same empty result, so one check
    // covers both.
    std::optional<rt::ReadOut> readOut() const { return theView ? theView->readOut(control_) : std::nullopt; }
    // Held by reference: the control must outlive its widget, as Qt drops this object only when
    // the widget is destroyed.
    const rt::Control& control_;
};

QAccessible::State ControlAccessible::state() const {
    QAccessible::State st = QAccessibleWidget::state();
    std::optional<rt::ReadOut> out = readOut();
    if (!out) return st;
    // Either side can disable the control; the view cannot make a disabled widget available.
    st.disabled = st.disabled || !out->available;
    st.focusable = out->pressable;
    FormWindow* window = formWindowOf(widget());
    // Focus means the choice the window highlights, which replaces the widget's own keyboard focus
    // reported by the base class.
    st.focused = window && window->highlighted() == &control_;
    st.selectable = out->selectable;
    st.selected = out->selected;
    st.readOnly = out->as != rt::ReadAs::Button;
    return st;
}

void ControlAccessible::doAction(const QString& action) {
    // The actions are asked for again, because the control may have stopped being pressable since
    // the reader listed them.
    if (action != pressAction() || !actionNames().contains(action)) return;
    QPointer<QWidget> w = widget();
    // Reading needs only a const control, but the click event takes one it may change.
    auto* control = const_cast<rt::Control*>(&control_);
    // The widget is the timer's context, so the click is dropped if the widget is destroyed before
    // the event loop gets to it.
    QTimer::singleShot(0, w, [w, control] {
        FormWindow* window = formWindowOf(w);
        // The window still shows this control (it was not unloaded or rebuilt meanwhile).
        if (window && window->widgetOf(*control) == w && window->events().controlClicked) {
            window->events().controlClicked(*control);
        }
    });
}

// Only the game's own widgets, whose classes add nothing to Qt's meta objects: they come as "QWidget".
QAccessibleInterface* gameWidgets(const QString& className, QObject* object) {
    if (!theView || !object || !object->isWidgetType() || className != QLatin1String("QWidget")) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    FormWindow* window = formWindowOf(widget);
    if (!window) return nullptr;
    // Qt takes ownership of the object returned from here.
    if (widget == window) return new WindowAccessible(widget);
    if (widget == window->inside()) return new InsideAccessible(widget);
    const rt::Control* control = window->controlOf(widget);
    // The way back through widgetOf accepts only the widget that stands for the control itself.
    // Kinds not drawn by hand fall through to null, which leaves them to Qt.
    if (control && window->widgetOf(*control) == widget && drawnByHand(control->kind())) {
        return new ControlAccessible(widget, *control);
    }
    return nullptr;
}

}  // namespace

void installAccessibleControls(rt::ScreenReaderView* view) {
    static bool installed = false;
    // The factory goes in once per process, while the view changes at each call. With a null view
    // the factory stays installed and declines each widget.
    if (!std::exchange(installed, true)) QAccessible::installFactory(gameWidgets);
    theView = view;
}

rt::ScreenReaderView* installedView() { return theView; }

// A kind left out here gets Qt's own object, and readableChildren lists it without asking the
// view.
bool drawnByHand(rt::ControlKind kind) {
    return kind == rt::ControlKind::Label || kind == rt::ControlKind::Image || kind == rt::ControlKind::Shape ||
           kind == rt::ControlKind::Frame;
}

std::vector<QWidget*> readableChildren(const FormWindow& window) {
    std::unordered_map<const rt::Control*, size_t> designIndex;
    const std::vector<rt::Control*>& controls = window.form().controls();
    // The position in the form's control list settles the order of controls that share a reading
    // order.
    for (size_t i = 0; i < controls.size(); ++i) designIndex[controls[i]] = i;
    struct Entry {
        int order;
        size_t design;
        QWidget* widget;
    };
    std::vector<Entry> entries;
    for (QObject* object : window.inside()->children()) {
        if (!object->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(object);
        // isHidden tells of the widget's own hiding, whereas isVisible would also be false while
        // the window around it is hidden. Children that are windows of their own are not part of
        // the inside.
        if (w->isHidden() || w->isWindow()) continue;
        const rt::Control* control = window.controlOf(w);
        if (!control) {
            // The index is one past the last control's, so this comes after the controls of order
            // 0 but before those of a higher order.
            entries.push_back({0, controls.size(), w});  // the host's own (the pause's cover)
            continue;
        }
        int order = 0;
        if (drawnByHand(control->kind())) {
            std::optional<rt::ReadOut> out = theView ? theView->readOut(*control) : std::nullopt;
            // Without a view this leaves out each hand-drawn control, and only the other widgets
            // are listed.
            if (!out) continue;
            order = out->order;
        }
        entries.push_back({order, designIndex[control], w});
    }
    // Pairs of order and design index (2, 0), (0, 3) and (0, 1) become (0, 1), (0, 3), (2, 0).
    // Widgets without a control can tie on both, and the stable sort keeps them in Qt's child
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return std::tie(a.order, a.design) < std::tie(b.order, b.design); });
    std::vector<QWidget*> widgets;
    for (const Entry& e : entries) widgets.push_back(e.widget);
    return widgets;
}

}  // namespace valdoria::qt
