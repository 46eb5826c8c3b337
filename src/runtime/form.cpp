/*
 * Keeps a window's state from load to unload and reports its changes to the runtime. The setters
 * and showModal go through ensureLoaded first, so using them on an unloaded window loads it, while
 * getProperty and whyUnreachable read the fields as they stand. Changes meet in markChanged, whose
 * flag stays up until clearChanged. A modal window also goes on the runtime's modal stack, whose
 * top is the one window that whyUnreachable lets clicks through to.
 */
#include "runtime/form.h"

#include <algorithm>

#include "runtime/convert.h"
#include "runtime/runtime.h"

namespace valdoria::rt {

// The working values are copied from design_, not from the parameter, which has been moved from by
// then; this relies on design_ being declared before them.
Form::Form(Runtime& runtime, std::string name, FormDesign design)
    : runtime_(runtime), name_(std::move(name)), design_(std::move(design)), caption_(design_.caption),
      width_(design_.width), height_(design_.height), mouseIcon_(design_.mouseIcon) {
    runtime_.addForm(*this);
}

Form::~Form() { runtime_.removeForm(*this); }

void Form::ensureLoaded() {
    if (loaded_) return;
    // Set before onLoad runs: a load handler that touches its own window comes back into
    // ensureLoaded and must return at once instead of loading again.
    loaded_ = true;
    loadSeq_ = runtime_.nextLoadSequence();
    for (Timer* timer : timers()) timer->restart();
    markChanged();
    onLoad();
}

void Form::unload() {
    if (!loaded_) return;
    loaded_ = false;
    visible_ = false;
    modal_ = false;
    owner_ = nullptr;
    for (Control* control : controls_) control->resetToDesign();
    // Written straight to the fields, because setCaption and the other setters call ensureLoaded
    // and would load the window again in the middle of unloading.
    caption_ = design_.caption;
    width_ = design_.width;
    height_ = design_.height;
    mouseIcon_ = design_.mouseIcon;
    markChanged();
    runtime_.formUnloaded(*this);  // ends the program when no window is left loaded
}

void Form::setVisible(bool v) {
    // Runs for false as well, so hiding an unloaded window loads it and runs its load handler.
    ensureLoaded();
    if (!v && modal_) {
        modal_ = false;
        runtime_.popModal(*this);  // hiding a modal window ends its modal showing
    }
    if (visible_ == v) {
        // Shown again while shown: the host brings the window back if the user put it away (minimised it).
        if (v) markChanged();
        return;
    }
    visible_ = v;
    markChanged();
}

void Form::showModal(Form* owner) {
    ensureLoaded();
    owner_ = owner;
    modal_ = true;
    runtime_.pushModal(*this);
    visible_ = true;
    markChanged();
    runtime_.host().runModal(*this);
    // The program may have ended while runModal was running; the throw unwinds the caller, so the
    // code after its showModal call does not go on.
    if (runtime_.ended()) throw ProgramEnd{};
}

std::optional<std::string> Form::whyUnreachable() const {
    if (!shown()) return std::string(unreachable::kWindowNotShown);
    const auto& modal = runtime_.modalStack();
    if (!modal.empty() && modal.back() != this) return std::string(unreachable::kBehindModal);
    return std::nullopt;
}

void Form::setCaption(std::string v) {
    ensureLoaded();
    caption_ = std::move(v);
    markChanged();
}

void Form::setWidth(double v) {
    ensureLoaded();
    width_ = v;
    markChanged();
}

void Form::setHeight(double v) {
    ensureLoaded();
    height_ = v;
    markChanged();
}

void Form::setMouseIcon(const Picture& picture) {
    ensureLoaded();
    if (mouseIcon_ == picture) return;
    mouseIcon_ = picture;
    markChanged();
}

void Form::markChanged() {
    // The runtime hears of the first change only; further ones are covered by the flag until
    // clearChanged lowers it.
    if (changed_) return;
    changed_ = true;
    runtime_.formChanged(*this);
}

Control* Form::findControl(std::string_view fullName) const {
    for (Control* c : controls_) {
        // A member of a control array answers only to its full name: "infoCase(5)" finds it,
        // "infoCase" does not.
        if (c->index() < 0 ? c->name() == fullName : c->fullName() == fullName) return c;
    }
    return nullptr;
}

std::vector<MenuItem*> Form::topMenus() const {
    std::vector<MenuItem*> menus;
    for (Control* c : controls_) {
        if (c->kind() == ControlKind::MenuItem && !static_cast<MenuItem*>(c)->parent()) {
            menus.push_back(static_cast<MenuItem*>(c));
        }
    }
    return menus;
}

std::vector<Timer*> Form::timers() const {
    std::vector<Timer*> list;
    for (Control* c : controls_) {
        if (c->kind() == ControlKind::Timer) list.push_back(static_cast<Timer*>(c));
    }
    return list;
}

// Reading a window's own properties never loads it; a window not loaded reads as designed and hidden.
std::optional<std::string> Form::getProperty(std::string_view prop) {
    if (prop == "Loaded") return boolText(loaded_);
    if (prop == "Visible") return boolText(loaded_ && visible_);
    if (prop == "Caption") return caption_;
    if (prop == "Width") return NumText(width_);
    if (prop == "Height") return NumText(height_);
    return std::nullopt;
}

SetError Form::setProperty(std::string_view prop, std::string_view value) {
    if (prop == "Visible") {
        auto b = parseBool(value);
        if (!b) return "\"" + std::string(value) + "\" is no value for Visible";
        setVisible(*b);
        return std::nullopt;
    }
    if (prop == "Width" || prop == "Height") {
        auto n = parseNumber(value);
        if (!n) return "\"" + std::string(value) + "\" is no value for " + std::string(prop);
        if (prop == "Width") setWidth(*n);
        else setHeight(*n);
        return std::nullopt;
    }
    if (prop == "Caption") {
        // A value of just two quote characters stands for the empty caption; other text is taken
        // as it is, quotes included.
        setCaption(value == "\"\"" ? std::string() : std::string(value));
        return std::nullopt;
    }
    if (prop == "Loaded") return "Loaded cannot be written";
    return "unknown property " + name_ + "." + std::string(prop);
}

}  // namespace valdoria::rt
