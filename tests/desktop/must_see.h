#pragma once
// What the player must see on the battle window while choosing, and whether a window's frame covers any of it:
// shared by the placement test and the window-manager test's driver.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/qt/form_window.h"

namespace valdoria::qt {

// The monsters' sprites, names and target hands, and the party's two rows (names, life, magic, gauges, turn hands)
// with the party's figures.
inline const std::vector<std::string> kMustSee = {
    "imgmon1", "imgmon2", "imgmon3", "imgmon4", "lblmon1N", "lblmon2N", "lblmon3N", "lblmon4N",
    "imgmonhand1", "imgmonhand2", "imgmonhand3", "imgmonhand4",
    "lblUserName", "lbluserlife", "lblUMaxLife", "mbluserMP", "mbluserMaxmp", "infoCase(5)", "infoCase(9)",
    "Shape1(0)", "shpUA", "imguserhand", "imguser",
    "lblallyname", "lblallylife", "lblAMaxlife", "mblallymp", "mblallympMax", "infoCase(6)", "infoCase(10)",
    "Shape1(1)", "shpAA", "imgallyhand", "imgally"};

// The part of a control that shows something, in its widget: for a picture, the box around its pixels that are not
// see-through.
inline QRect shownPart(rt::Control& control, QWidget& widget, int scale) {
    if (control.kind() != rt::ControlKind::Image) return widget.rect();
    QImage picture(QString::fromStdString(static_cast<rt::Image&>(control).props().picture.resource));
    QRect opaque;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0) opaque |= QRect(x, y, 1, 1);
        }
    }
    return QRect(opaque.topLeft() * scale, opaque.size() * scale);
}

// The names, separated by blanks, of what `frame` covers on the battle window `window` whose inside lies at
// `inside` on the screen; `missing` gets the names that have no widget.
inline std::string coveredOnBattleWindow(const QRect& frame, QPoint inside, FormWindow& window,
                                         std::vector<std::string>* missing = nullptr) {
    std::string covered;
    for (const std::string& name : kMustSee) {
        rt::Control* control = window.form().findControl(name);
        QWidget* widget = control ? window.widgetOf(*control) : nullptr;
        if (!widget) {
            if (missing) missing->push_back(name);
            continue;
        }
        QRect onScreen = shownPart(*control, *widget, window.scale()).translated(inside + widget->mapTo(&window, QPoint(0, 0)));
        if (onScreen.intersects(frame)) covered += (covered.empty() ? "" : " ") + name;
    }
    return covered;
}

}  // namespace valdoria::qt
