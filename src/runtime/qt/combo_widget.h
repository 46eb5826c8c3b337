#pragma once
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <optional>

#include "runtime/qt/form_window.h"
#include "runtime/qt/widget_parts.h"

namespace valdoria::qt {

// The field of an editable list. The game only ever takes a pick from its lists, typed or not: the field asks for no
// input method (on a touch screen, the on-screen keyboard that would cover the battle). Keys still type into it.
class PickField : public QLineEdit {
public:
    explicit PickField(QWidget* parent) : QLineEdit(parent) { setAttribute(Qt::WA_InputMethodEnabled, false); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        return query == Qt::ImEnabled ? QVariant(false) : QLineEdit::inputMethodQuery(query);
    }
};

// A drop-down list. Its entries, selection and text follow the runtime; a user's pick (also of the entry already
// shown) and typing go back to it.
//
// Keys work as a player expects of a list: in the open popup the arrows move over the entries and Enter picks one
// (Qt reports that as a pick, like a click). On a closed list the arrows only move the entry the list shows, without
// running it, and Enter picks the entry shown: a player looking for a spell does not cast each one on the way.
class ComboWidget : public QComboBox {
public:
    ComboWidget(rt::ComboBox& combo, int scale, const WindowEvents& events, QWidget* parent)
        : QComboBox(parent), combo_(combo), events_(events) {
        const rt::ComboDesign& d = combo.props();
        setEditable(d.style == rt::ComboStyle::DropdownCombo);
        if (isEditable()) setLineEdit(new PickField(this));
        setInsertPolicy(QComboBox::NoInsert);
        setFont(gameFont(d.font, scale));
        QPalette pal = palette();
        for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window}) pal.setColor(role, toQColor(d.backColor));
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
            pal.setColor(role, toQColor(d.foreColor));
        }
        // The frame that shows the keyboard's focus (drawn once the player has used Tab) in the light of the
        // highlighted title choice; the popup's entry under the pointer and the text selected in the field keep
        // the usual colours.
        QPalette usual = pal;
        usual.setColor(QPalette::Highlight, pal.color(QPalette::Highlight));
        pal.setColor(QPalette::Highlight, kKeyFocus.glow);
        setPalette(pal);
        view()->setPalette(usual);
        if (lineEdit()) lineEdit()->setPalette(usual);
        connect(this, &QComboBox::activated, this, [this](int index) {
            if (inKeyPress_ && !view()->isVisible()) {
                // A key moved the closed list (an arrow, Home, End, a letter): the entry only shows until picked.
                moved_ = {index, combo_.props().listIndex};
                return;
            }
            moved_.reset();
            if (events_.comboPicked) events_.comboPicked(combo_, index);
        });
        // Only the player's typing counts as typing. The text a pick puts in the field is no typing: reported as
        // such, it would reach the game before the pick, and the screen brought up to date with it would put the
        // entry shown before back in place, so that the pick ran that entry instead of the one picked.
        if (QLineEdit* field = lineEdit()) {
            connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
                moved_.reset();
                if (events_.comboTyped) events_.comboTyped(combo_, text);
            });
        }
    }
    void refresh() {
        QSignalBlocker block(this);
        const rt::ComboDesign& d = combo_.props();
        bool same = count() == static_cast<int>(d.items.size());
        for (int i = 0; same && i < count(); ++i) same = itemText(i) == qs(d.items[static_cast<size_t>(i)]);
        if (!same) {
            clear();
            for (const std::string& item : d.items) addItem(qs(item));
        }
        // An entry moved to by key stays shown while the game rewrites the list's state, until the game changes
        // the entries or its selection, or the list can no longer be used.
        if (moved_ && (!same || moved_->from != d.listIndex || !combo_.box().enabled || !combo_.box().visible)) {
            moved_.reset();
        }
        setCurrentIndex(moved_ ? moved_->index : d.listIndex);
        QString text = moved_ ? itemText(moved_->index) : qs(d.text);
        if (isEditable() && currentText() != text) setEditText(text);
        setEnabled(combo_.box().enabled);
    }

    // An editable list answers for its field.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        return query == Qt::ImEnabled ? QVariant(false) : QComboBox::inputMethodQuery(query);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            pickShown();
            return;
        }
        inKeyPress_ = true;
        QComboBox::keyPressEvent(event);
        inKeyPress_ = false;
    }
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        // Left for another control, the list shows the game's entry again; its own popup or another program
        // taking the keyboard for a while leaves it as it is.
        if (moved_ && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
            moved_.reset();
            refresh();
        }
    }

private:
    // Enter on the closed list: a pick of the entry shown. In a field the player typed into, the entry whose text
    // it holds; a text that is no entry picks nothing.
    void pickShown() {
        int index = currentIndex();
        if (isEditable() && (index < 0 || itemText(index).compare(currentText(), Qt::CaseInsensitive) != 0)) {
            index = findText(currentText(), Qt::MatchFixedString);
        }
        moved_.reset();
        if (index >= 0 && events_.comboPicked) {
            events_.comboPicked(combo_, index);
        } else {
            refresh();
        }
    }

    struct Moved {
        int index;  // the entry shown
        int from;   // the game's selection when the key moved the list
    };
    rt::ComboBox& combo_;
    const WindowEvents& events_;
    std::optional<Moved> moved_;
    bool inKeyPress_ = false;
};

}  // namespace valdoria::qt
