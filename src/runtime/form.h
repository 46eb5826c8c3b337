#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls.h"
#include "runtime/picture.h"
#include "runtime/style.h"

namespace valdoria::rt {

class Runtime;

enum class Border { None, FixedSingle, FixedDialog, SizableToolWindow };
enum class StartPosition { Manual, CenterScreen, CenterOwner };

struct FormDesign {
    std::string caption;
    double width = 0, height = 0;  // twips: the inside of the window (the whole window when it has no border)
    Border border = Border::FixedSingle;
    bool controlBox = true;        // a close button
    StartPosition position = StartPosition::CenterScreen;
    double left = 0, top = 0;      // on the screen, for StartPosition::Manual
    Picture picture{};             // background
    Picture icon{};
    Picture mouseIcon{};           // the window's own mouse pointer; none: the system's
    Color backColor = colors::ButtonFace;
    // The window it belongs to on the desktop (empty: none): kept above it, and placed from it.
    std::string ownedBy{};
};

// A window. It loads when first touched or shown (its load handler runs inside that call) and unloading throws
// its state away: the next load starts again from the design values.
class Form {
public:
    Form(Runtime& runtime, std::string name, FormDesign design);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    const std::string& name() const { return name_; }
    Runtime& runtime() const { return runtime_; }

    bool loaded() const { return loaded_; }  // reading it never loads
    void load() { ensureLoaded(); }
    void unload();

    bool visible() { ensureLoaded(); return visible_; }
    void setVisible(bool v);  // true loads first, then shows
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void showModal(Form* owner);  // returns when the window is closed (at once on the headless host)

    const std::string& caption() { ensureLoaded(); return caption_; }
    void setCaption(std::string v);
    double width() { ensureLoaded(); return width_; }
    double height() { ensureLoaded(); return height_; }
    void setWidth(double v);
    void setHeight(double v);
    const Picture& mouseIcon() { ensureLoaded(); return mouseIcon_; }
    void setMouseIcon(const Picture& picture);

    // The window system's close command. By default the window unloads.
    void requestClose() { onCloseRequest(); }
    // A click on the window's background.
    std::function<void()> onClick;

    // Controls in design order, and by name ("lblstatus", "infoCase(5)").
    const std::vector<Control*>& controls() const { return controls_; }
    Control* findControl(std::string_view fullName) const;
    std::vector<MenuItem*> topMenus() const;
    std::vector<Timer*> timers() const;

    // Properties by name, as the console reads and writes them.
    std::optional<std::string> getProperty(std::string_view prop);
    SetError setProperty(std::string_view prop, std::string_view value);

    // For the hosts.
    const FormDesign& design() const { return design_; }
    bool shown() const { return loaded_ && visible_; }
    // Why a player's click cannot reach the window now (see rt::unreachable); nothing when it can.
    std::optional<std::string> whyUnreachable() const;
    bool isModal() const { return modal_; }
    Form* owner() const { return owner_; }
    long loadSequence() const { return loadSeq_; }
    bool changed() const { return changed_; }
    void clearChanged() { changed_ = false; }
    void* hostData = nullptr;

    void ensureLoaded();

protected:
    virtual void onLoad() {}
    virtual void onCloseRequest() { unload(); }

private:
    friend class Control;
    void addControl(Control* control) { controls_.push_back(control); }
    void markChanged();

    Runtime& runtime_;
    std::string name_;
    FormDesign design_;
    std::vector<Control*> controls_;
    bool loaded_ = false;
    bool visible_ = false;
    bool modal_ = false;
    Form* owner_ = nullptr;
    std::string caption_;
    double width_ = 0, height_ = 0;
    Picture mouseIcon_;
    long loadSeq_ = 0;
    bool changed_ = false;
};

}  // namespace valdoria::rt
