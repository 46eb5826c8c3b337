#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/midi_device.h"
#include "runtime/picture.h"
#include "runtime/style.h"

namespace valdoria::rt {

// Why a player's click does not reach a control, as the console reports it after "cannot be clicked now: ".
namespace unreachable {
inline constexpr std::string_view kWindowNotShown = "its window is not shown";
inline constexpr std::string_view kBehindModal = "a modal window is in front of it";
inline constexpr std::string_view kHidden = "it is hidden";
inline constexpr std::string_view kDisabled = "it is disabled";
// The desktop host's pause: clicks and picks wait until the game goes on.
inline constexpr std::string_view kPaused = "the game is paused";
// The console's words for a click that does not reach: "cannot be clicked now: " and why.
inline std::string cannotClick(std::string_view why) { return "cannot be clicked now: " + std::string(why); }
// And for a close command that the window system refuses (a window behind a modal one).
inline std::string cannotClose(std::string_view why) { return "cannot be closed now: " + std::string(why); }
}  // namespace unreachable

class Form;
class Runtime;

enum class ControlKind { Label, Image, Shape, Frame, OptionButton, ComboBox, MenuItem, Timer, Midi };

// Position (twips), visibility and whether the control takes clicks: what every control has.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
};
constexpr Box at(double left, double top, double width, double height) { return {left, top, width, height}; }
constexpr Box hidden(Box b) { b.visible = false; return b; }
constexpr Box disabled(Box b) { b.enabled = false; return b; }

// Result of writing a property by name (the console's `set`): empty when it worked, else why not.
using SetError = std::optional<std::string>;

// A control of a window. Reading or writing a property loads its window first, as the game's runtime does;
// writing marks the control changed so that the desktop host redraws it after the event.
class Control {
public:
    Control(Form& form, ControlKind kind, std::string name, int index, Box box, Control* container);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }      // place in its control array, -1 when it belongs to none
    std::string fullName() const;             // "infoCase(5)", "lblstatus"
    Form& form() const { return form_; }
    Control* container() const { return container_; }

    double left() { touch(); return box_.left; }
    double top() { touch(); return box_.top; }
    double width() { touch(); return box_.width; }
    double height() { touch(); return box_.height; }
    bool visible() { touch(); return box_.visible; }
    bool enabled() { touch(); return box_.enabled; }
    void setLeft(double v) { setField(box_.left, v); }
    void setTop(double v) { setField(box_.top, v); }
    void setWidth(double v) { setField(box_.width, v); }
    void setHeight(double v) { setField(box_.height, v); }
    void setVisible(bool v) { setField(box_.visible, v); }
    virtual void setEnabled(bool v) { setField(box_.enabled, v); }

    // A click by the user or by code; does nothing when no handler is bound.
    std::function<void()> onClick;
    void click() { if (onClick) onClick(); }
    // A player's click: an option button is selected by it before its Click runs; any other control only clicks.
    void userClick();

    // Whether the user could click it now: shown, enabled, inside shown containers on a shown window that no
    // modal window covers.
    bool userCanReach() const { return !whyUnreachable(); }
    // Why a player's click cannot reach the control now (one of the texts in `unreachable`); nothing when it can.
    std::optional<std::string> whyUnreachable() const;

    // Properties by name, as the console reads and writes them.
    virtual std::optional<std::string> getProperty(std::string_view prop);
    virtual SetError setProperty(std::string_view prop, std::string_view value);

    // Back to the design values (when the window unloads).
    virtual void resetToDesign() { box_ = designBox_; markChanged(); }

    // For the hosts: the state as it stands, without loading anything.
    const Box& box() const { return box_; }
    bool changed() const { return changed_; }
    void clearChanged() { changed_ = false; }
    void* hostData = nullptr;  // the desktop host's widget

protected:
    void touch() const;
    void markChanged();
    template <class T>
    void setField(T& field, const T& value) {
        touch();
        if (field == value) return;
        field = value;
        markChanged();
    }
    Runtime& runtime() const;

private:
    Form& form_;
    ControlKind kind_;
    std::string name_;
    int index_;
    Control* container_;
    Box designBox_, box_;
    bool changed_ = false;
};

struct LabelDesign {
    std::string caption;
    Align align = Align::Left;
    Font font{};
    Color foreColor = colors::ButtonText;
    Color backColor = colors::ButtonFace;
    int backStyle = 1;  // 0 transparent, 1 opaque
    bool operator==(const LabelDesign&) const = default;
};

// A label drawn straight on its window's picture: coloured text with no background of its own.
inline LabelDesign transparentText(std::string caption, Font font, Color color, Align align = Align::Left) {
    return {.caption = std::move(caption), .align = align, .font = std::move(font), .foreColor = color, .backStyle = 0};
}

class Label : public Control {
public:
    Label(Form& form, std::string name, Box box, LabelDesign design = {}, Control* container = nullptr, int index = -1);
    const std::string& caption() { touch(); return p_.caption; }
    void setCaption(std::string v) { setField(p_.caption, v); }
    int backStyle() { touch(); return p_.backStyle; }
    void setBackStyle(int v) { setField(p_.backStyle, v); }
    const LabelDesign& props() const { return p_; }
    std::optional<std::string> getProperty(std::string_view prop) override;
    SetError setProperty(std::string_view prop, std::string_view value) override;
    void resetToDesign() override { p_ = design_; Control::resetToDesign(); }

private:
    LabelDesign design_, p_;
};

struct ImageDesign {
    Picture picture{};
    bool operator==(const ImageDesign&) const = default;
};

class Image : public Control {
public:
    Image(Form& form, std::string name, Box box, ImageDesign design = {}, Control* container = nullptr, int index = -1);
    const Picture& picture() { touch(); return p_.picture; }
    // Given a picture, the image takes its size; its top-left corner stays.
    void setPicture(const Picture& picture);
    const ImageDesign& props() const { return p_; }
    std::optional<std::string> getProperty(std::string_view prop) override;
    SetError setProperty(std::string_view prop, std::string_view value) override;
    void resetToDesign() override { p_ = design_; Control::resetToDesign(); }

private:
    ImageDesign design_, p_;
};

enum class FillStyle { Solid, Transparent, DiagonalHatch };

struct ShapeDesign {
    Color borderColor = colors::Black;
    FillStyle fillStyle = FillStyle::Transparent;
    Color fillColor = colors::Black;
    int backStyle = 0;  // 0 transparent, 1 opaque
    Color backColor = colors::WindowBack;
    bool operator==(const ShapeDesign&) const = default;
};

// A rectangle: the gauge bars and their outlines.
class Shape : public Control {
public:
    Shape(Form& form, std::string name, Box box, ShapeDesign design = {}, Control* container = nullptr, int index = -1);
    const ShapeDesign& props() const { return p_; }
    void resetToDesign() override { p_ = design_; Control::resetToDesign(); }

private:
    ShapeDesign design_, p_;
};

struct FrameDesign {
    std::string caption;
    Font font{};
    bool operator==(const FrameDesign&) const = default;
};

// A captioned box that holds other controls; its option buttons form one group.
class Frame : public Control {
public:
    Frame(Form& form, std::string name, Box box, FrameDesign design = {}, Control* container = nullptr);
    const FrameDesign& props() const { return p_; }
    std::optional<std::string> getProperty(std::string_view prop) override;
    void resetToDesign() override { p_ = design_; Control::resetToDesign(); }

private:
    FrameDesign design_, p_;
};

struct OptionDesign {
    std::string caption;
    bool value = false;
    bool operator==(const OptionDesign&) const = default;
};

class OptionButton : public Control {
public:
    OptionButton(Form& form, std::string name, Box box, OptionDesign design = {}, Control* container = nullptr);
    bool value() { touch(); return p_.value; }
    // Selecting one clears the other options of its container; clearing only clears this one.
    void setValue(bool v);
    // Giving it the focus selects it.
    void setFocus() { setValue(true); }
    const OptionDesign& props() const { return p_; }
    std::optional<std::string> getProperty(std::string_view prop) override;
    SetError setProperty(std::string_view prop, std::string_view value) override;
    void resetToDesign() override { p_ = design_; Control::resetToDesign(); }

private:
    OptionDesign design_, p_;
};

enum class ComboStyle { DropdownCombo, DropdownList };  // with an editable text field, or pick only

struct ComboDesign {
    ComboStyle style = ComboStyle::DropdownCombo;
    Font font{};
    Color foreColor = colors::Black;
    Color backColor = colors::WindowBack;
    std::vector<std::string> items{};
    int listIndex = -1;
    std::string text{};
    bool operator==(const ComboDesign&) const = default;
};

// A drop-down list. Setting ListIndex runs Click inside the assignment; a user's pick runs Click also when it
// picks the entry already shown.
class ComboBox : public Control {
public:
    ComboBox(Form& form, std::string name, Box box, ComboDesign design = {}, Control* container = nullptr);
    void addItem(std::string item);
    void removeItem(int index);  // removing the selected entry leaves no entry selected
    int listCount() { touch(); return static_cast<int>(p_.items.size()); }
    const std::string& list(int index);
    int listIndex() { touch(); return p_.listIndex; }
    void setListIndex(int index);  // -1 .. ListCount-1; other values are ignored
    const std::string& text() { touch(); return p_.text; }
    void setText(std::string v) { setField(p_.text, v); }  // typing: runs nothing
    void userPick(int index) { setListIndex(index); }
    const ComboDesign& props() const { return p_; }
    std::optional<std::string> getProperty(std::string_view prop) override;
    SetError setProperty(std::string_view prop, std::string_view value) override;
    void resetToDesign() override { p_ = design_; Control::resetToDesign(); }

private:
    ComboDesign design_, p_;
};

struct MenuDesign {
    std::string caption;  // "&" marks the access letter, "-" is a separator line
    bool checked = false;
    bool operator==(const MenuDesign&) const = default;
};

class MenuItem : public Control {
public:
    MenuItem(Form& form, std::string name, MenuDesign design, MenuItem* parent = nullptr, bool enabled = true);
    MenuItem* parent() const { return parent_; }
    const std::vector<MenuItem*>& children() const { return children_; }
    const std::string& caption() { touch(); return p_.caption; }
    bool checked() { touch(); return p_.checked; }
    void setChecked(bool v) { setField(p_.checked, v); }
    const MenuDesign& props() const { return p_; }
    std::optional<std::string> getProperty(std::string_view prop) override;
    SetError setProperty(std::string_view prop, std::string_view value) override;
    void resetToDesign() override { p_ = design_; Control::resetToDesign(); }

private:
    MenuItem* parent_;
    std::vector<MenuItem*> children_;
    MenuDesign design_, p_;
};

struct TimerDesign {
    int interval = 0;  // ms; 0 never ticks
    bool enabled = true;
};

// A timer of the one scheduler. Switching it on or setting its interval restarts its countdown; switching on a
// timer that is on changes nothing.
class Timer : public Control {
public:
    Timer(Form& form, std::string name, TimerDesign design);
    ~Timer() override;
    int interval() { touch(); return interval_; }
    void setInterval(int ms);
    void setEnabled(bool v) override;
    std::function<void()> onTick;
    void tick() { if (onTick) onTick(); }

    std::optional<std::string> getProperty(std::string_view prop) override;
    SetError setProperty(std::string_view prop, std::string_view value) override;
    void resetToDesign() override;

    // Scheduler state.
    bool armed() const;                   // on, with an interval, on a loaded window
    int64_t due() const { return due_; }  // when it falls due next (while armed)
    int designIndex() const { return designIndex_; }
    void restart();                       // counts down a full interval from now
    bool inTick = false;                  // its handler is running (a modal box may be up inside it)

private:
    friend class Runtime;
    int designInterval_, interval_;
    int designIndex_;
    int64_t due_ = 0;
};

enum class MidiMode { Closed, Stopped, Playing };

// `MMControl1`: plays MIDI files through the runtime's MIDI device. Commands never fail or wait.
class MidiControl : public Control {
public:
    MidiControl(Form& form, std::string name, Box box);
    ~MidiControl() override;
    void setFileName(std::string v) { setField(fileName_, v); }
    void setDeviceType(std::string v) { setField(deviceType_, v); }
    void setCommand(std::string command);  // "Open", "Play", "Stop"
    MidiMode mode() const { return mode_; }
    // The game paused: the music stands where it is, whatever the game's commands meanwhile; released, it plays on
    // from there when the game's commands left it playing. The control's own state (Mode, Command) does not change.
    void holdMusic(bool held);
    std::optional<std::string> getProperty(std::string_view prop) override;
    SetError setProperty(std::string_view prop, std::string_view value) override;
    void resetToDesign() override;

private:
    std::string fileName_, deviceType_, command_;
    MidiMode mode_ = MidiMode::Closed;
    bool held_ = false;
    std::unique_ptr<MidiDevice> device_;
};

// How properties print: booleans "true"/"false", numbers in their shortest decimal form.
std::string boolText(bool v);
std::optional<bool> parseBool(std::string_view text);
std::optional<double> parseNumber(std::string_view text);  // a finite decimal number, or nothing
std::optional<int> parseInt(std::string_view text);         // a whole number that fits an int, or nothing

}  // namespace valdoria::rt
