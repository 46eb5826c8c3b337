/*
 * The runtime's option owns the state: a click is only reported through the window's events, and
 * refresh() copies caption, value and enabled state back into the widget.
 */
#pragma once
#include <QRadioButton>
#include <QSignalBlocker>

#include "runtime/qt/form_window.h"
#include "runtime/qt/widget_parts.h"

namespace valdoria::qt {

// An option button: Qt's radio button, whose checked state always follows the runtime's Value.
class OptionWidget : public QRadioButton {
public:
    OptionWidget(rt::OptionButton& option, int scale, const WindowEvents& events, QWidget* parent)
        : QRadioButton(parent), option_(option) {
        // Qt's own grouping would uncheck sibling buttons by itself and ignore setChecked(false)
        // on the checked one, so refresh() could not clear it.
        setAutoExclusive(false);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, toQColor(rt::colors::ButtonFace));
        pal.setColor(QPalette::WindowText, toQColor(rt::colors::ButtonText));
        setPalette(pal);
        setFont(gameFont({}, scale));
        // The events are held by reference, so they must outlive this widget.
        connect(this, &QAbstractButton::clicked, this, [this, &events] {
            if (events.controlClicked) events.controlClicked(option_);
        });
    }
    void refresh() {
        QSignalBlocker block(this);
        setText(qs(option_.props().caption));
        setChecked(option_.props().value);
        setEnabled(option_.box().enabled);
    }

private:
    rt::OptionButton& option_;
};

}  // namespace valdoria::qt
