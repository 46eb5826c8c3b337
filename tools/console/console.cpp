/*
 * Runs a script of text commands against the game, one line per call of runLine, and writes
 * values, failures and refusals to a stream. The constructor settles whether the game runs
 * headless or on a desktop driver, and the commands branch on desktop_ from then on. A command
 * that names something turns the name into a Target through resolve(), then acts on it through
 * runEvent() or hands it to the driver. Mistakes in the script go to error() and count as failed;
 * actions the game's present state does not allow go mostly to ignored() and count as nothing.
 * finish() writes the totals.
 */
#include "console.h"

#include <charconv>
#include <ostream>

#include "input_checks.h"
#include "runtime/convert.h"
#ifdef VALDORIA_HAVE_RENDER
#include "desktop_driver.h"
#include "runtime/qt/render.h"
#endif

namespace valdoria::console {

namespace {

// Line ends go only from the back, blanks and tabs from both ends. The result is a view into the
// caller's text and lives no longer than that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps what follows the single blank after it, as it stands.
std::string_view firstWord(std::string_view s, std::string_view& rest) {
    // Just one blank is dropped at the cut, so a value keeps any further ones: `W.P  x` with two
    // blanks gives `W.P` and a rest of ` x`. A text that begins with a blank gives an empty word.
    size_t end = s.find_first_of(" \t");
    if (end == std::string_view::npos) {
        rest = {};
        return s;
    }
    rest = s.substr(end + 1);
    return s.substr(0, end);
}

// The whole text must be one decimal number. from_chars stops at the first character it cannot
// use, so `12x` leaves something over and is refused, as are a leading plus and a number too large
// for long long. A minus sign is accepted, so callers check the range themselves.
std::optional<long long> parseWhole(std::string_view s) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

using rt::unreachable::cannotClick;

// Two quote marks alone stand for the empty text. Quotes around anything else are part of the
// value.
std::string valueText(std::string_view value) { return value == "\"\"" ? std::string() : std::string(value); }

// Controls that no click ever reaches, whatever their state: a timer and the MIDI control have nothing on the
// screen, and a shape lets clicks through to what lies under it. Clicking one is a mistake of the script, as a
// `tick` of a label is, so it is an error, the same in both modes.
std::optional<std::string> neverClickable(rt::ControlKind kind) {
    switch (kind) {
        case rt::ControlKind::Timer: return "a timer has nothing on the screen to click";
        case rt::ControlKind::Midi: return "the MIDI control has nothing on the screen to click";
        case rt::ControlKind::Shape: return "a shape takes no clicks (they reach what lies under it)";
        default: return std::nullopt;
    }
}

}  // namespace

struct Console::Target {
    // After a successful resolve(), form is set for Window and Control, and control for Control
    // alone. For the other three kinds both pointers are null, so look at kind before following
    // either. Neither pointer owns what it points to.
    enum Kind { Program, MsgBox, Random, Window, Control } kind = Window;
    rt::Form* form = nullptr;
    rt::Control* control = nullptr;
    std::string property;
    std::string name;  // as written, for messages
};

#ifdef VALDORIA_HAVE_RENDER
namespace {
std::unique_ptr<DesktopDriver> makeDesktop(const ConsoleMode& mode) {
    if (!mode.desktop) return nullptr;
    return std::make_unique<DesktopDriver>(QSize(mode.screenWidth, mode.screenHeight), mode.fullScreen);
}
}  // namespace

bool Console::canShowDesktop() { return true; }
#else
// Without the desktop host there is nothing to show the game with; main() refuses --desktop.
class DesktopDriver {};
namespace {
std::unique_ptr<DesktopDriver> makeDesktop(const ConsoleMode&) { return nullptr; }
}  // namespace

bool Console::canShowDesktop() { return false; }
#endif

// game_ is built from host(), which looks at desktop_ and may hand out headless_, so the class
// must declare both before game_: members are initialised in the order of their declaration, not
// in the order written here.
Console::Console(std::ostream& out, std::string executableFolder, ConsoleMode mode)
    : out_(out), headless_(std::move(executableFolder)), desktop_(makeDesktop(mode)), game_(host()) {
    // This handler captures the console's address, and the generator is given the address of
    // draws_ below, so a Console must not move while its game lives. A box without an answer
    // counts as a failure of the line that is running when it asks.
    auto unanswered = [this](const rt::MessageBoxRequest& request) {
        error("message box \"" + request.text + "\" asked with no answer queued");
    };
    headless_.onUnanswered = unanswered;
    game_.rt.rng().record(&draws_);
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) {
        desktop_->onUnanswered = unanswered;
        desktop_->onPadFault = [this](const std::string& why) { error(why); };
        desktop_->attach(game_.rt);
    }
#endif
}

// Defined here because destroying a unique_ptr to DesktopDriver needs the complete type, which
// both builds have by this point.
Console::~Console() = default;

rt::Host& Console::host() {
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) return desktop_->host();
#endif
    return headless_;
}

// Changes no count: a script with ignored actions can still end without failures, unless a later
// expect notices that nothing happened.
void Console::ignored(const std::string& name, const std::string& why) {
    out_ << "ignored: " << name << ' ' << why << '\n';
}

// Shares its count with failed expectations, so the total in finish() does not tell the two apart.
// The message names line_, which must be set before anything here can fail.
void Console::error(const std::string& message) {
    ++failed_;
    out_ << "ERROR line " << line_ << ": " << echo(message) << '\n';
}

// For trouble with a line that is not given to runLine. It therefore sets line_ itself and
// flushes, which error() leaves to its caller.
void Console::inputError(int lineNumber, const std::string& message) {
    line_ = lineNumber;
    error(message);
    out_.flush();
}

std::optional<std::string> Console::shown(rt::Form& form, rt::Control* control) {
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) return desktop_->shown(form, control);
#endif
    (void)form;
    (void)control;
    return std::nullopt;
}

// An empty result is not the same as false: headless there is no screen to measure against. Test
// that there is an answer before using it as a bool.
std::optional<bool> Console::insideWindow(rt::Form& form, const rt::Control& control) {
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) return desktop_->insideWindow(form, control);
#endif
    (void)form;
    (void)control;
    return std::nullopt;
}

// Use this for game code that a command sets off, so that it runs as an event of the runtime and,
// on the desktop, is followed by an update of the screen.
void Console::runEvent(const std::function<void()>& event) {
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) return desktop_->run(event);  // and the screen brought up to date
#endif
    game_.rt.dispatch(event);
}

// Returns false for quit alone. A line with a mistake returns true, so the script goes on with the
// next one.
bool Console::runLine(int lineNumber, std::string_view raw) {
    line_ = lineNumber;
    // Only the line end is taken off, the `\n` before the `\r` of a Windows line. Other blanks at
    // the end stay, because they may belong to the value of a set or an expect.
    if (!raw.empty() && raw.back() == '\n') raw.remove_suffix(1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = raw;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (trim(line).empty() || line.front() == '#') return true;

    std::string_view args;
    std::string_view command = firstWord(line, args);
    // After the program has ended, a script can still quit or ask whether it ended. The prefix
    // test lets the value of an expect follow the name, as in `expect program.ended` with a value
    // after it.
    bool readsEnd = (command == "get" || command == "expect") && trim(args).starts_with("program.ended");
    if (game_.rt.ended() && command != "quit" && !readsEnd) {
        error("the program has ended");
        out_.flush();
        return true;
    }

    if (command == "quit") return false;
    // Cleared before the command runs, so the list then starts with this line's own draws. Reading
    // lines leave it alone, so several expects in a row can check one action.
    if (command != "get" && command != "expect") draws_.clear();  // the draws since the last line that acts
    if (command == "start") cmdStart();
    else if (command == "seed") {
        auto n = parseSeed(trim(args));
        if (!n) error("seed needs a whole number from 0 to 4294967295");
        else game_.rt.rng().seed(*n);
    } else if (command == "rnd") cmdRnd(args);
    else if (command == "answer") {
        // An answer must be queued ahead of the line that makes the game ask, since a box that
        // finds none is reported as an error.
        std::string_view a = trim(args);
        std::optional<rt::MsgResult> answer;
        if (a == "yes") answer = rt::MsgResult::Yes;
        else if (a == "no") answer = rt::MsgResult::No;
        if (!answer) error("answer takes yes or no");
#ifdef VALDORIA_HAVE_RENDER
        else if (desktop_) desktop_->queueAnswer(*answer);
#endif
        else headless_.queueAnswer(*answer);
    } else if (command == "click") cmdClick(trim(args));
    else if (command == "open") cmdOpen(trim(args));
    else if (command == "pick") cmdPick(args);
    else if (command == "key") cmdKey(args);
    else if (command == "pad") cmdPad(trim(args));
    else if (command == "close") cmdClose(trim(args));
    else if (command == "set") cmdSet(args);
    else if (command == "get") cmdGet(trim(args));
    else if (command == "expect") cmdExpect(args);
    else if (command == "advance") cmdAdvance(args);
    else if (command == "tick") cmdTick(args);
    else if (command == "render") cmdRender(args);
    else error("unknown command " + std::string(command));
    out_.flush();
    return true;
}

// The generator's use since the last line other than `get` and `expect`: `Draws` lists it in order (each value
// in its shortest decimal form, a reseed as "reseed"), `Count` counts the values drawn, `Reseeds` the reseeds.
std::optional<std::string> Console::drawsProperty(const std::string& property) const {
    // Draws of 0.5, a reseed and 0.25 give `0.5 reseed 0.25` for Draws, 2 for Count and 1 for
    // Reseeds. With no draws the list is the empty text and both counts are 0.
    long long values = 0, reseeds = 0;
    std::string list;
    for (const rt::Draw& d : draws_) {
        (d.reseed ? reseeds : values) += 1;
        // to_chars writes no terminating zero, so the text is built from the range up to end. The
        // shortest form of a double needs at most 24 characters.
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, d.value);
        list += (list.empty() ? "" : " ") + (d.reseed ? std::string("reseed") : std::string(text, ec == std::errc() ? end : text));
    }
    if (property == "Draws") return list;
    if (property == "Count") return rt::NumText(static_cast<double>(values));
    if (property == "Reseeds") return rt::NumText(static_cast<double>(reseeds));
    return std::nullopt;
}

void Console::finish() {
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    out_.flush();
}

// NAME is FORM, FORM.CONTROL, or one of those followed by .PROP when `withProperty`.
bool Console::resolve(std::string_view name, bool withProperty, Target& target) {
    // Reset first, so nothing remains from an earlier use of the same Target. When this method
    // returns false the error has already been written, and callers simply return.
    target = {};
    target.name = std::string(name);
    size_t dot = name.find('.');
    std::string_view head = name.substr(0, dot);
    std::string_view rest = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // These three names are taken before any window is looked up, so a window bearing one of them
    // could not be reached by name.
    if (head == "program" || head == "msgbox" || head == "rnd") {
        if (!withProperty || rest.empty()) {
            error("no property named in " + target.name);
            return false;
        }
        target.kind = head == "program" ? Target::Program : head == "msgbox" ? Target::MsgBox : Target::Random;
        target.property = std::string(rest);
        return true;
    }
    target.form = game_.rt.findForm(head);
    if (!target.form) {
        error("unknown window " + std::string(head));
        return false;
    }
    target.kind = Target::Window;
    if (rest.empty()) {
        if (withProperty) {
            error("no property named in " + target.name);
            return false;
        }
        return true;
    }
    // What follows the window is CONTROL, PROP or CONTROL.PROP; a control's name may carry "(5)".
    size_t dot2 = rest.find('.');
    std::string_view first = rest.substr(0, dot2);
    std::string_view second = dot2 == std::string_view::npos ? std::string_view() : rest.substr(dot2 + 1);
    // For `W.C.P`, first is C and second is P. A null control is no mistake yet, because in `W.P`
    // the first part is a property.
    rt::Control* control = target.form->findControl(first);
    if (!withProperty) {
        if (!control || dot2 != std::string_view::npos) {
            error("unknown control " + target.name);
            return false;
        }
        target.kind = Target::Control;
        target.control = control;
        return true;
    }
    // A single part after the window is read as the window's own property even if a control has
    // that name; a control's property needs both parts.
    if (dot2 == std::string_view::npos) {
        target.property = std::string(first);  // a property of the window itself
        return true;
    }
    if (!control) {
        error("unknown control " + std::string(head) + "." + std::string(first));
        return false;
    }
    target.kind = Target::Control;
    target.control = control;
    target.property = std::string(second);
    return true;
}

std::optional<std::string> Console::read(const Target& target) {
    std::optional<std::string> value;
    switch (target.kind) {
        case Target::Program:
            if (target.property == "ended") value = rt::boolText(game_.rt.ended());
            break;
        case Target::MsgBox:
            if (target.property == "Text") value = game_.rt.lastMessageBox().text;
            else if (target.property == "Title") value = game_.rt.lastMessageBox().title;
            else if (target.property == "Count") value = rt::NumText(game_.rt.messageBoxCount());
            break;
        case Target::Random:
            value = drawsProperty(target.property);
            break;
        case Target::Window:
#ifdef VALDORIA_HAVE_RENDER
            if (desktop_ && target.property == "Shown") return desktop_->shown(*target.form, nullptr);
            if (desktop_ && target.property == "ScreenRect") return desktop_->screenRect(*target.form);
#endif
            value = target.form->getProperty(target.property);
            break;
        case Target::Control:
#ifdef VALDORIA_HAVE_RENDER
            if (desktop_ && target.property == "Shown") return desktop_->shown(*target.form, target.control);
#endif
            // Touching a control loads its window, whose load may run the game's code.
            runEvent([&] { value = target.control->getProperty(target.property); });
            // Loading the window can end the program. A value missing after that is read as the
            // empty text instead of being reported as an unknown property.
            if (game_.rt.ended() && !value) return std::string();
            break;
    }
    if (!value && (target.property == "Shown" || target.property == "ScreenRect") && target.kind != Target::MsgBox &&
        target.kind != Target::Program && target.kind != Target::Random) {
        error(target.name + " is read in desktop mode only (valdoria-console --desktop)");
        return value;
    }
    if (!value) error("unknown property " + target.name);
    return value;
}

void Console::cmdStart() {
    if (started_) {
        error("the program has already started");
        return;
    }
    // Set before anything below can fail, so a start cannot be repeated. A controller that cannot
    // be plugged in counts as a failure, but the game starts all the same.
    started_ = true;
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_ && !desktop_->plugPad()) error("the virtual game controller could not be plugged in");
#endif
    game_.start();
    runEvent([] {});  // the screen shows what the start made
}

void Console::cmdRnd(std::string_view args) {
    // Values are gathered here and queued only when the whole line has been checked: `rnd 0.5 2`
    // queues nothing, not even the 0.5.
    std::vector<float> values;
    std::string_view rest = trim(args);
    if (rest.empty()) {
        error("rnd needs at least one value");
        return;
    }
    while (!rest.empty()) {
        std::string_view tail;
        std::string_view word = firstWord(rest, tail);
        rest = trim(tail);
        auto v = rt::parseNumber(word);
        if (!v || *v < 0 || *v >= 1) {
            error("rnd value " + std::string(word) + " is not at least 0 and below 1");
            return;
        }
        // The narrowing can round up to 1: 0.99999999 passes the check above as a double but
        // becomes 1.0f, outside the range below 1 that the line promises.
        float f = static_cast<float>(*v);
        if (f >= 1.0f) f = 0.99999994f;  // the largest single-precision value below 1
        values.push_back(f);
    }
    for (float f : values) game_.rt.rng().queue(f);
}

void Console::cmdClick(std::string_view name) {
    Target target;
    if (!resolve(name, false, target)) return;
    if (target.kind == Target::Control) {
        // This stands before the two modes part, which is what gives both the same error.
        if (auto never = neverClickable(target.control->kind())) {
            error(target.name + " cannot be clicked: " + *never);
            return;
        }
    }
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) {
        auto why = target.kind == Target::Window ? desktop_->clickWindow(*target.form) : desktop_->click(*target.control);
        if (why) ignored(target.name, *why);
        return;
    }
#endif
    if (target.kind == Target::Window) {
        rt::Form& form = *target.form;
        if (auto why = form.whyUnreachable()) {
            ignored(target.name, cannotClick(*why));
            return;
        }
        runEvent([&] {
            // A window need not have a click handler; without one the click is accepted and does
            // nothing.
            if (form.onClick) form.onClick();
        });
        return;
    }
    if (auto why = target.control->whyUnreachable()) {
        ignored(target.name, cannotClick(*why));
        return;
    }
    runEvent([&] { target.control->userClick(); });
}

// NAME as a drop-down list, or an error saying why not.
rt::ComboBox* Console::resolveList(std::string_view name, Target& target) {
    // A null result means the error has been written. The cast at the end relies on the check of
    // kind before it.
    if (!resolve(name, false, target)) return nullptr;
    if (target.kind != Target::Control || target.control->kind() != rt::ControlKind::ComboBox) {
        error(target.name + " is no drop-down list");
        return nullptr;
    }
    return static_cast<rt::ComboBox*>(target.control);
}

void Console::cmdOpen(std::string_view name) {
    Target target;
    rt::ComboBox* combo = resolveList(name, target);
    if (!combo) return;
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) {
        if (auto why = desktop_->open(*combo)) ignored(target.name, *why);
        return;
    }
#endif
    // Headless, an opened list only counts as opened: nothing is picked until `pick`.
    if (auto why = combo->whyUnreachable()) ignored(target.name, cannotClick(*why));
}

void Console::cmdPick(std::string_view args) {
    std::string_view rest;
    std::string_view name = firstWord(trim(args), rest);
    auto index = parseWhole(trim(rest));
    Target target;
    rt::ComboBox* combo = resolveList(name, target);
    if (!combo) return;
    if (!index) {
        error("pick needs an entry number");
        return;
    }
    // An unreachable list outranks a wrong entry: `pick` with entry 99 on such a list is ignored,
    // not counted as an error.
    if (auto why = combo->whyUnreachable()) {
        ignored(target.name, cannotClick(*why));
        return;
    }
    // Entries count from 0, so a list of 3 takes 0 to 2. The check is made on the long long,
    // before the casts to int below, so a huge number cannot wrap round to a valid entry.
    if (*index < 0 || *index >= static_cast<long long>(combo->props().items.size())) {
        error(target.name + " has no entry " + std::to_string(*index));
        return;
    }
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) {
        if (auto why = desktop_->pick(*combo, static_cast<int>(*index))) ignored(target.name, *why);
        return;
    }
#endif
    runEvent([&] { combo->userPick(static_cast<int>(*index)); });
}

void Console::cmdKey(std::string_view args) {
    std::string_view keys;
    std::string_view name = firstWord(trim(args), keys);
    Target target;
    if (!resolve(name, false, target)) return;
    if (target.kind != Target::Window) {
        error("key takes a window and keys");
        return;
    }
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) {
        // A key name nobody knows is a mistake of the script and an error. A known key that the
        // window cannot take at the moment is merely ignored.
        if (!DesktopDriver::knownKeys(keys)) {
            error("key needs Qt's names of keys, such as Up, Return, Tab or 1");
            return;
        }
        if (auto why = desktop_->keys(*target.form, keys)) ignored(target.name, *why);
        return;
    }
#endif
    error("keys need the desktop mode (valdoria-console --desktop)");
}

void Console::cmdPad(std::string_view args) {
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) {
        // cmdStart plugs the controller in, so the pad commands have nothing to act on before it.
        if (!started_) {
            error("the controller is plugged in at start");
        } else if (args == "unplug") {
            desktop_->unplugPad();
        } else if (args == "plug") {
            if (!desktop_->plugPad()) error("the virtual game controller could not be plugged in");
        } else if (!DesktopDriver::knownButtons(args)) {
            error("pad needs SDL's names of buttons, such as a, b, start, dpup or leftshoulder; or plug, unplug");
        } else if (auto why = desktop_->pad(args)) {
            // Unlike a refused click, key or close, a refused press on the controller counts as a
            // failure.
            error(*why);
        }
        return;
    }
#endif
    error("the controller needs the desktop mode (valdoria-console --desktop)");
}

void Console::cmdClose(std::string_view name) {
    Target target;
    if (!resolve(name, false, target)) return;
    if (target.kind != Target::Window) {
        error("close takes a window");
        return;
    }
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) {
        if (auto why = desktop_->close(*target.form)) ignored(target.name, *why);
        return;
    }
#endif
    if (!target.form->shown()) {
        ignored(target.name, "is not shown");
        return;
    }
    // The window system lets no window behind a modal one close (the title window behind the info window).
    if (auto why = target.form->whyUnreachable(); why == rt::unreachable::kBehindModal) {
        // Other reasons for being unreachable do not keep a window from closing, so this one alone
        // is singled out.
        ignored(target.name, rt::unreachable::cannotClose(*why));
        return;
    }
    runEvent([&] { target.form->requestClose(); });
}

void Console::cmdSet(std::string_view args) {
    std::string_view value;
    // The value is taken untrimmed: everything after the single blank that follows the name is
    // written, blanks included.
    std::string_view name = firstWord(args, value);
    Target target;
    if (!resolve(name, true, target)) return;
    if (target.kind == Target::Program || target.kind == Target::MsgBox) {
        error(target.name + " cannot be written");
        return;
    }
    rt::SetError result;
    runEvent([&] {
        result = target.kind == Target::Window ? target.form->setProperty(target.property, value)
                                               : target.control->setProperty(target.property, value);
    });
    if (result) error(*result);
}

void Console::cmdGet(std::string_view name) {
    Target target;
    if (!resolve(name, true, target)) return;
    if (auto value = read(target)) out_ << *value << '\n';
}

void Console::cmdExpect(std::string_view args) {
    std::string_view value;
    std::string_view name = firstWord(args, value);
    Target target;
    if (!resolve(name, true, target)) return;
    auto actual = read(target);
    // Without a value there is nothing to compare, and this method moves neither count.
    if (!actual) return;
    // The comparison is one of text, so `1` and `1.0` differ and blanks count. An expect with no
    // value after the name expects the empty text, just as `""` does.
    std::string expected = valueText(value);
    if (*actual == expected) {
        ++passed_;
    } else {
        ++failed_;
        out_ << "FAIL line " << line_ << ": " << target.name << " is \"" << *actual << "\", expected \"" << expected
             << "\"\n";
    }
}

void Console::cmdAdvance(std::string_view args) {
    auto ms = parseWhole(trim(args));
    // The optional is passed on as it is, and advanceRefusal has to refuse an empty one, because
    // *ms is used below without another test.
    if (auto refusal = advanceRefusal(ms, game_.rt.now())) {
        error(*refusal);
        return;
    }
#ifdef VALDORIA_HAVE_RENDER
    if (desktop_) return desktop_->advance(*ms);
#endif
    headless_.advance(game_.rt, *ms);
}

void Console::cmdTick(std::string_view args) {
    std::string_view rest;
    std::string_view name = firstWord(trim(args), rest);
    // One tick unless a number follows the name. As with advance, tickRefusal must refuse text
    // that is no number before *n is used.
    long long times = 1;
    if (!trim(rest).empty()) {
        auto n = parseWhole(trim(rest));
        if (auto refusal = tickRefusal(n)) {
            error(*refusal);
            return;
        }
        times = *n;
    }
    Target target;
    if (!resolve(name, false, target)) return;
    if (target.kind != Target::Control || target.control->kind() != rt::ControlKind::Timer) {
        error(target.name + " is no timer");
        return;
    }
    auto& timer = static_cast<rt::Timer&>(*target.control);
    // A tick touches its window like any other use of a control: a window not loaded yet loads first.
    for (long long i = 0; i < times && !game_.rt.ended(); ++i) {
        // Both the load and the tick can end the program, so that is tested between them as well
        // as before each round. With `tick W.T 5`, a second tick that ends the program is the
        // last.
        runEvent([&] {
            timer.form().load();
            if (!game_.rt.ended()) timer.tick();
        });
    }
}

void Console::cmdRender(std::string_view args) {
    std::string_view file;
    // Everything after the window's name is the file, so a path may have blanks inside it; those
    // at its ends are trimmed away.
    std::string_view name = firstWord(trim(args), file);
    const std::string path = valueText(trim(file));  // `""` is the empty text here too: no file named so
    Target target;
    if (!resolve(name, false, target)) return;
    if (target.kind != Target::Window || path.empty()) {
        error("render takes a window and a file");
        return;
    }
    if (path.find('\0') != std::string::npos) {
        error("the file name " + path + " holds a NUL byte");
        return;
    }
#ifdef VALDORIA_HAVE_RENDER
    std::optional<std::string> failure;
    // The failure is carried out of the event and reported once the event is over.
    runEvent([&] { failure = qt::renderFormToPng(*target.form, path); });
    if (failure) error(*failure);
#else
    // The checks above run in this build too, so a wrong window or an empty file name gives the
    // same error in both.
    error("this console is built without the desktop host and cannot render");
#endif
}

}  // namespace valdoria::console
