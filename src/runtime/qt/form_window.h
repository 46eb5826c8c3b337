#pragma once
#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <unordered_map>

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/qt/fonts.h"
#include "runtime/qt/pictures.h"
#include "runtime/qt/window_flags.h"

class QAction;
class QMenuBar;
class QPainter;

namespace valdoria::qt {

class FormWindow;

// What a drawn window reports back to whoever runs it (the desktop host). A window drawn only for a picture
// (render) leaves them empty.
struct WindowEvents {
    std::function<void(rt::Control&)> controlClicked;
    std::function<void(rt::ComboBox&, int)> comboPicked;
    std::function<void(rt::ComboBox&, const QString&)> comboTyped;
    std::function<void(rt::MenuItem&)> menuTriggered;
    std::function<void(rt::Form&)> formClicked;
    std::function<void(rt::Form&)> closeRequested;
    // Widgets were made for controls that came into the window's shown part after it was built.
    std::function<void(FormWindow&)> widgetsAdded;
};

// How a label is drawn while it has the keyboard's focus: its text in one colour inside a glow of another, one
// pixel (times the scale) wide.
struct TextHighlight {
    QColor text;
    QColor glow;
};
// The keyboard's focus is lit like the title's pointer, a sparkle: a white core in a light blue glow.
inline const TextHighlight kKeyFocus{QColor(0xFF, 0xFF, 0xFF), QColor(0x88, 0xC0, 0xFF)};

// Twips to pixels at a whole-number scale.
int toPixels(double twips, int scale);
// One runtime window drawn with Qt widgets: a menu bar on top when the window has menus, below it the window's
// inside with its background and one widget per control at the control's twips position, for each control with
// some part inside the window's shown part (one wholly outside has none until it comes in). It reads the runtime's
// state without loading anything, so it can also draw a window that is not loaded (as designed).
class FormWindow : public QWidget {
public:
    FormWindow(rt::Form& form, int scale, WindowEvents events, QWidget* parent = nullptr);
    ~FormWindow() override;

    rt::Form& form() const { return form_; }
    long loadSequence() const { return loadSequence_; }
    int scale() const { return scale_; }

    // Brings the window's own properties (size, caption, cursor, background) up to date.
    void syncForm();
    // Brings one control's widget up to date.
    void syncControl(rt::Control& control);
    void syncAll();
    // A hidden window gives back what only showing needs: its native window, backing store and background.
    void releaseScreenMemory();

    // The control's widget; null for a control wholly outside the window's shown part and for those drawn by no
    // widget (timers, menu items, the MIDI control).
    QWidget* widgetOf(const rt::Control& control) const;
    static bool drawsWidgetFor(rt::ControlKind kind);
    // The control whose widget is `widget` or holds it; null for the window's own parts.
    const rt::Control* controlOf(const QWidget* widget) const;
    // The text a label or a drop-down list shows on the screen right now.
    QString shownText(const rt::Control& control) const;
    QAction* actionOf(const rt::MenuItem& item) const;
    QMenuBar* menuBar() const { return menuBar_; }
    QWidget* inside() const { return inside_; }
    // Where the window's input goes: the keyboard's clicks take the same way as the mouse's.
    const WindowEvents& events() const { return events_; }

    // A label drawn as the keyboard's focus. One at a time; null for none.
    void setHighlighted(rt::Control* label, const TextHighlight& look);
    rt::Control* highlighted() const { return highlighted_; }

    // Whether some part of the control lies inside the window's shown part (clipped by its frames): one wholly
    // outside has no widget, and the player sees nothing of it.
    bool isOnWindow(const rt::Control& control) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void buildMenus();
    void syncMenu(rt::MenuItem& item);
    QRect pixelRect(const rt::Control& control) const;
    bool hasWidget(const rt::Control& control) const { return widgets_.count(&control) != 0; }
    QWidget* makeWidget(rt::Control& control);
    void dropWidget(const rt::Control& control);
    void stackWidgets();

    rt::Form& form_;
    int scale_;
    WindowEvents events_;
    long loadSequence_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* inside_ = nullptr;
    std::unordered_map<const rt::Control*, QWidget*> widgets_;
    std::unordered_map<const rt::Control*, QAction*> actions_;
    rt::Picture cursorPicture_;
    rt::Control* highlighted_ = nullptr;
    TextHighlight highlightLook_;
    QSize shownSize_;       // the size last given to the window
    bool iconSet_ = false;
    bool built_ = false;    // every control that shows has had its widget made and stacked
};

}  // namespace valdoria::qt
