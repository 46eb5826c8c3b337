/*
 * Implements the controls that sit on a window: labels, images, option buttons, lists, menu items,
 * timers and the music player. A control registers itself with its form as it is built, and it
 * reaches the runtime through that form. Setters here call touch() first, so the window is loaded
 * before its state is read or changed, and then report real changes through markChanged().
 * Properties can also be read and written by name as text: each class tries its own names first
 * and hands the rest to Control. Timers and music keep extra state that the runtime steers, namely
 * a due time and a hold flag.
 */
#include "runtime/controls.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/convert.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace valdoria::rt {

std::string boolText(bool v) { return v ? "true" : "false"; }

// Accepts exactly these spellings, where "-1" is the numeric form of true. "1", "TRUE" and an
// empty text give nothing, so the caller can report them instead of taking them for false.
std::optional<bool> parseBool(std::string_view text) {
    if (text == "true" || text == "True" || text == "-1") return true;
    if (text == "false" || text == "False" || text == "0") return false;
    return std::nullopt;
}

// The whole text must be one finite number: "12" and "1e3" pass, while "12px", " 12" and an empty
// text give nothing. The leading plus is dropped by hand because std::from_chars does not accept
// one.
std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;  // "nan", "inf": no size, index or time is one
    return value;
}

// Judges by value, not by spelling, so "3.0" gives 3 and "1e2" gives 100, while "2.5" gives
// nothing. The range is tested before the cast because converting a double that does not fit an
// int is undefined; "2147483648" is turned away where int has 32 bits.
std::optional<int> parseInt(std::string_view text) {
    auto n = parseNumber(text);
    if (!n || *n != std::trunc(*n) || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

namespace {

// A value of just two quote marks stands for the empty text, which lets a caller write an empty
// caption or picture name explicitly. Quotes around other text are kept as part of it.
std::string unquote(std::string_view value) { return value == "\"\"" ? std::string() : std::string(value); }

SetError wrongKind(std::string_view prop, std::string_view value) {
    return "\"" + std::string(value) + "\" is no value for " + std::string(prop);
}

}  // namespace

// ---------------------------------------------------------------- Control

Control::Control(Form& form, ControlKind kind, std::string name, int index, Box box, Control* container)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index), container_(container), designBox_(box),
      box_(box) {
    // Runs while the derived part of the object is not built yet, so addControl may keep the
    // pointer but must not call into the derived class.
    form_.addControl(this);
}

// A negative index marks a control that is not part of an array and prints the bare name. Entry 0
// of an array still prints its index, as in "imguser(0)".
std::string Control::fullName() const {
    return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

Runtime& Control::runtime() const { return form_.runtime(); }

void Control::touch() const { form_.ensureLoaded(); }

// Reports to the runtime only on the first change; while changed_ stays set, further changes add
// no second report.
void Control::markChanged() {
    if (changed_) return;
    changed_ = true;
    runtime().controlChanged(*this);
}

// An option button is selected before its click is raised, so a click handler already finds the
// new selection in place.
void Control::userClick() {
    if (kind_ == ControlKind::OptionButton) static_cast<OptionButton*>(this)->setValue(true);
    click();
}

// Gives the first reason a user could not get at the control, or nothing when it can be reached.
// The form is asked first, then the control, then its containers from the inside out, with hidden
// tested before disabled at each level. A disabled button inside a hidden frame is therefore
// reported as disabled.
std::optional<std::string> Control::whyUnreachable() const {
    if (auto why = form_.whyUnreachable()) return why;
    for (const Control* c = this; c; c = c->container_) {
        if (!c->box_.visible) return std::string(unreachable::kHidden);
        if (!c->box_.enabled) return std::string(unreachable::kDisabled);
    }
    // Menu items are built with a null container, so the loop above sees only the item itself; the
    // menus over it have to be walked through parent().
    if (kind_ == ControlKind::MenuItem) {
        for (auto* m = static_cast<const MenuItem*>(this)->parent(); m; m = m->parent()) {
            if (!m->box().visible) return std::string(unreachable::kHidden);
            if (!m->box().enabled) return std::string(unreachable::kDisabled);
        }
    }
    return std::nullopt;
}

// The end of the chain for reading by name; nothing means the control has no such property. Menu
// items and timers have no geometry, and a timer has no "Visible" either.
std::optional<std::string> Control::getProperty(std::string_view prop) {
    bool geometry = kind_ != ControlKind::MenuItem && kind_ != ControlKind::Timer;
    if (prop == "Visible" && kind_ != ControlKind::Timer) return boolText(visible());
    if (prop == "Enabled") return boolText(enabled());
    if (geometry && prop == "Left") return NumText(left());
    if (geometry && prop == "Top") return NumText(top());
    if (geometry && prop == "Width") return NumText(width());
    if (geometry && prop == "Height") return NumText(height());
    return std::nullopt;
}

// Success is an empty SetError, failure a message for the caller. Values are parsed before a
// setter is called, so a bad one leaves the control unchanged.
SetError Control::setProperty(std::string_view prop, std::string_view value) {
    bool geometry = kind_ != ControlKind::MenuItem && kind_ != ControlKind::Timer;
    if (prop == "Visible" || prop == "Enabled") {
        auto b = parseBool(value);
        if (!b) return wrongKind(prop, value);
        if (prop == "Visible") setVisible(*b);
        else setEnabled(*b);
        return std::nullopt;
    }
    if (geometry && (prop == "Left" || prop == "Top" || prop == "Width" || prop == "Height")) {
        auto n = parseNumber(value);
        if (!n) return wrongKind(prop, value);
        if (prop == "Left") setLeft(*n);
        else if (prop == "Top") setTop(*n);
        else if (prop == "Width") setWidth(*n);
        else setHeight(*n);
        return std::nullopt;
    }
    return "unknown property " + fullName() + "." + std::string(prop);
}

// ---------------------------------------------------------------- Label

Label::Label(Form& form, std::string name, Box box, LabelDesign design, Control* container, int index)
    : Control(form, ControlKind::Label, std::move(name), index, box, container), design_(design), p_(design) {}

std::optional<std::string> Label::getProperty(std::string_view prop) {
    if (prop == "Caption") return caption();
    if (prop == "BackStyle") return NumText(backStyle());
    return Control::getProperty(prop);
}

SetError Label::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "Caption") {
        setCaption(unquote(value));
        return std::nullopt;
    }
    // The text is compared directly, so "1.0" or "true" is refused here, although other properties
    // would parse them.
    if (prop == "BackStyle") {
        if (value != "0" && value != "1") return wrongKind(prop, value);
        setBackStyle(value == "1");
        return std::nullopt;
    }
    return Control::setProperty(prop, value);
}

// ---------------------------------------------------------------- Image

Image::Image(Form& form, std::string name, Box box, ImageDesign design, Control* container, int index)
    : Control(form, ControlKind::Image, std::move(name), index, box, container), design_(design), p_(design) {}

// Setting the same picture again reports no picture change, but the size is applied anyway, which
// undoes an earlier resize. Going from a 16 x 24 pose to a 25 x 14 one resizes the box to match.
// An empty picture clears the image and leaves the box at its last size.
void Image::setPicture(const Picture& picture) {
    touch();
    if (!(p_.picture == picture)) {
        p_.picture = picture;
        markChanged();
    }
    if (!picture.empty()) {
        setWidth(picture.widthPx * kTwipsPerPixel);
        setHeight(picture.heightPx * kTwipsPerPixel);
    }
}

std::optional<std::string> Image::getProperty(std::string_view prop) {
    if (prop == "Picture") return picture().name;
    return Control::getProperty(prop);
}

SetError Image::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "Picture") {
        std::string name = unquote(value);
        if (name.empty()) {
            setPicture({});
            return std::nullopt;
        }
        auto& rt = runtime();
        // The lookup is a hook that may not be installed; the name is then reported as unknown,
        // just like one the hook cannot find.
        auto picture = rt.pictureByName ? rt.pictureByName(name) : std::nullopt;
        if (!picture) return "no picture named " + name;
        setPicture(*picture);
        return std::nullopt;
    }
    return Control::setProperty(prop, value);
}

// ---------------------------------------------------------------- Shape, Frame

Shape::Shape(Form& form, std::string name, Box box, ShapeDesign design, Control* container, int index)
    : Control(form, ControlKind::Shape, std::move(name), index, box, container), design_(design), p_(design) {}

Frame::Frame(Form& form, std::string name, Box box, FrameDesign design, Control* container)
    : Control(form, ControlKind::Frame, std::move(name), -1, box, container), design_(design), p_(design) {}

std::optional<std::string> Frame::getProperty(std::string_view prop) {
    if (prop == "Caption") {
        touch();
        return p_.caption;
    }
    return Control::getProperty(prop);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(Form& form, std::string name, Box box, OptionDesign design, Control* container)
    : Control(form, ControlKind::OptionButton, std::move(name), -1, box, container), design_(design), p_(design) {}

// Selecting a button first clears the others that share its container, so at most one of a group
// is on; buttons with a null container form one group. Setting false touches only this button and
// can leave the group with none selected. Code that searches for the selected option, as the
// spells do for their target, relies on this.
void OptionButton::setValue(bool v) {
    touch();
    if (v) {
        for (Control* c : form().controls()) {
            if (c != this && c->kind() == ControlKind::OptionButton && c->container() == container()) {
                auto* other = static_cast<OptionButton*>(c);
                if (other->p_.value) {
                    other->p_.value = false;
                    other->markChanged();
                }
            }
        }
    }
    setField(p_.value, v);
}

std::optional<std::string> OptionButton::getProperty(std::string_view prop) {
    if (prop == "Value") return boolText(value());
    if (prop == "Caption") {
        touch();
        return p_.caption;
    }
    return Control::getProperty(prop);
}

// "Caption" can be read by name but not written: it falls through to Control, which answers that
// the property is unknown.
SetError OptionButton::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "Value") {
        auto b = parseBool(value);
        if (!b) return wrongKind(prop, value);
        setValue(*b);
        return std::nullopt;
    }
    return Control::setProperty(prop, value);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Form& form, std::string name, Box box, ComboDesign design, Control* container)
    : Control(form, ControlKind::ComboBox, std::move(name), -1, box, container), design_(design), p_(design) {}

void ComboBox::addItem(std::string item) {
    touch();
    p_.items.push_back(std::move(item));
    markChanged();
}

// An index outside the list is ignored. Removing the selected item clears both selection and text,
// without raising a click. Removing an earlier one shifts the index so that it stays on the same
// item: with item 2 selected, removing item 0 leaves index 1 and the same text.
void ComboBox::removeItem(int index) {
    touch();
    if (index < 0 || index >= static_cast<int>(p_.items.size())) return;
    p_.items.erase(p_.items.begin() + index);
    if (p_.listIndex == index) {
        p_.listIndex = -1;
        p_.text.clear();
    } else if (p_.listIndex > index) {
        --p_.listIndex;
    }
    markChanged();
}

// Returns a reference, so an index outside the list needs a lasting empty string to refer to. A
// reference to a real item holds only until the list changes.
const std::string& ComboBox::list(int index) {
    static const std::string none;
    touch();
    if (index < 0 || index >= static_cast<int>(p_.items.size())) return none;
    return p_.items[static_cast<size_t>(index)];
}

// -1 clears the selection, and other indexes outside the list are ignored. The click comes last so
// that its handler reads the new index and text; it is raised even when the index was already
// selected.
void ComboBox::setListIndex(int index) {
    touch();
    if (index < -1 || index >= static_cast<int>(p_.items.size())) return;
    p_.listIndex = index;
    p_.text = index >= 0 ? p_.items[static_cast<size_t>(index)] : std::string();
    markChanged();
    click();
}

std::optional<std::string> ComboBox::getProperty(std::string_view prop) {
    if (prop == "ListCount") return NumText(listCount());
    if (prop == "ListIndex") return NumText(listIndex());
    if (prop == "Text") return text();
    if (prop == "List") {
        touch();
        std::string joined;
        for (size_t i = 0; i < p_.items.size(); ++i) joined += (i ? "|" : "") + p_.items[i];
        return joined;
    }
    if (prop.starts_with("List(") && prop.ends_with(")")) {
        // Cuts out what stands between the brackets: "List(2)" has 7 characters, so one is taken
        // from position 5, giving "2". Fractions are cut off, so "List(1.7)" reads item 1, and
        // "List()" gives nothing.
        auto n = parseNumber(prop.substr(5, prop.size() - 6));
        if (!n) return std::nullopt;
        double index = std::trunc(*n);
        bool fits = index >= std::numeric_limits<int>::min() && index <= std::numeric_limits<int>::max();
        return list(fits ? static_cast<int>(index) : -1);  // far outside the list: no entry, as any index outside
    }
    return Control::getProperty(prop);
}

SetError ComboBox::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "ListIndex") {
        auto n = parseInt(value);
        // The range is checked here because setListIndex ignores a bad index silently, and the
        // caller would be told that the change succeeded.
        if (!n || *n < -1 || *n >= listCount()) return wrongKind(prop, value);
        setListIndex(*n);
        return std::nullopt;
    }
    if (prop == "Text") {
        if (p_.style == ComboStyle::DropdownList) return "the text of " + fullName() + " cannot be typed";
        setText(unquote(value));
        return std::nullopt;
    }
    return Control::setProperty(prop, value);
}

// ---------------------------------------------------------------- MenuItem

MenuItem::MenuItem(Form& form, std::string name, MenuDesign design, MenuItem* parent, bool enabled)
    : Control(form, ControlKind::MenuItem, std::move(name), -1, Box{0, 0, 0, 0, true, enabled}, nullptr),
      parent_(parent), design_(design), p_(design) {
    // The parent must be built before its children, which then stand in the order they were built.
    if (parent_) parent_->children_.push_back(this);
}

std::optional<std::string> MenuItem::getProperty(std::string_view prop) {
    if (prop == "Caption") return caption();
    if (prop == "Checked") return boolText(checked());
    return Control::getProperty(prop);
}

SetError MenuItem::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "Checked") {
        auto b = parseBool(value);
        if (!b) return wrongKind(prop, value);
        setChecked(*b);
        return std::nullopt;
    }
    return Control::setProperty(prop, value);
}

// ---------------------------------------------------------------- Timer

Timer::Timer(Form& form, std::string name, TimerDesign design)
    : Control(form, ControlKind::Timer, std::move(name), -1, Box{0, 0, 0, 0, true, design.enabled}, nullptr),
      designInterval_(design.interval), interval_(design.interval) {
    designIndex_ = static_cast<int>(form.timers().size()) - 1;  // this timer is already in the window's list
    form.runtime().addTimer(*this);
}

// Takes the timer off the runtime's list before it is gone, so the form and the runtime must both
// still exist at this point.
Timer::~Timer() { runtime().removeTimer(*this); }

// An interval of 0 keeps an enabled timer from being armed, and so does a window that is not
// loaded.
bool Timer::armed() const { return box().enabled && interval_ > 0 && form().loaded(); }

void Timer::restart() { due_ = runtime().now() + runtime().effectiveInterval(interval_); }

// Starts the wait afresh even when the interval is unchanged, so setting it repeatedly keeps
// pushing the due time back. Negative values count as 0.
void Timer::setInterval(int ms) {
    touch();
    if (ms < 0) ms = 0;
    if (interval_ != ms) markChanged();
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool v) {
    touch();
    if (box().enabled == v) return;  // switching on a timer that is on does not restart it
    Control::setEnabled(v);
    // Without this, a timer switched on again would still carry the due time from before it was
    // switched off.
    if (v) restart();
}

void Timer::resetToDesign() {
    interval_ = designInterval_;
    Control::resetToDesign();
}

std::optional<std::string> Timer::getProperty(std::string_view prop) {
    if (prop == "Interval") return NumText(interval());
    return Control::getProperty(prop);
}

SetError Timer::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "Interval") {
        auto n = parseInt(value);
        // Stricter than setInterval: a negative number is refused here instead of being turned
        // into 0.
        if (!n || *n < 0) return wrongKind(prop, value);
        setInterval(*n);
        return std::nullopt;
    }
    return Control::setProperty(prop, value);
}

// ---------------------------------------------------------------- MidiControl

MidiControl::MidiControl(Form& form, std::string name, Box box)
    : Control(form, ControlKind::Midi, std::move(name), -1, box, nullptr) {}

MidiControl::~MidiControl() = default;

// Moves the player between closed, stopped and playing. The device is made at the first command;
// with no factory the mode still changes, so the game runs the same without sound. "Open" uses the
// file name set by then, so that has to come first. An unknown command is stored but changes no
// mode.
void MidiControl::setCommand(std::string command) {
    touch();
    command_ = command;
    if (!device_ && runtime().midiFactory) device_ = runtime().midiFactory();
    if (command == "Open") {
        if (device_) device_->open(fileName_);
        mode_ = MidiMode::Stopped;
    } else if (command == "Play") {
        if (mode_ == MidiMode::Closed) return;  // nothing is open to play
        // The mode still becomes Playing below, and that together with held_ is what lets
        // holdMusic(false) start the music later.
        if (runtime().musicHeld()) held_ = true;  // plays once the game goes on
        else if (device_) device_->play();
        mode_ = MidiMode::Playing;
    } else if (command == "Stop") {
        if (mode_ == MidiMode::Closed) return;
        if (device_) device_->stop();
        mode_ = MidiMode::Stopped;
    }
}

// The mode stays Playing during a hold, which is how the release knows to play again. Music that
// was stopped in the meantime stays silent.
void MidiControl::holdMusic(bool held) {
    if (held == held_) return;
    held_ = held;
    if (!device_ || mode_ != MidiMode::Playing) return;
    if (held) device_->stop();
    else device_->play();
}

// Stops the device before letting go of it. The next command makes a new one, and "Play" is
// ignored until a file has been opened again.
void MidiControl::resetToDesign() {
    if (device_) device_->stop();
    device_.reset();
    fileName_.clear();
    deviceType_.clear();
    command_.clear();
    mode_ = MidiMode::Closed;
    Control::resetToDesign();
}

std::optional<std::string> MidiControl::getProperty(std::string_view prop) {
    touch();
    if (prop == "FileName") return fileName_;
    if (prop == "DeviceType") return deviceType_;
    if (prop == "Command") return command_;
    if (prop == "Mode") {
        switch (mode_) {
            case MidiMode::Closed: return "closed";
            case MidiMode::Stopped: return "stopped";
            case MidiMode::Playing: return "playing";
        }
    }
    return Control::getProperty(prop);
}

// "Mode" has no branch here, since it follows only from commands; writing it ends in Control's
// unknown property message.
SetError MidiControl::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "FileName") setFileName(unquote(value));
    else if (prop == "DeviceType") setDeviceType(unquote(value));
    else if (prop == "Command") setCommand(unquote(value));
    else return Control::setProperty(prop, value);
    return std::nullopt;
}

}  // namespace valdoria::rt
