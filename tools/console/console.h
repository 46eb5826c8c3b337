#pragma once
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/headless_host.h"
#include "windows/game.h"

namespace valdoria::console {

class DesktopDriver;

// Where the game runs: on the headless host, or shown through the desktop host's widgets on an offscreen screen
// of the given size (both on the virtual clock).
struct ConsoleMode {
    bool desktop = false;
    bool fullScreen = false;  // desktop mode in full screen
    int screenWidth = 1280;
    int screenHeight = 1024;
};

// Runs the game and carries out the driver's commands one line at a time.
class Console {
public:
    Console(std::ostream& out, std::string executableFolder, ConsoleMode mode = {});
    ~Console();
    // Whether this console can show the game through the desktop host.
    static bool canShowDesktop();

    // Carries out one line of input (line numbers count from 1). Returns false after `quit`.
    bool runLine(int lineNumber, std::string_view line);
    // The closing line "N passed, M failed".
    void finish();
    int failed() const { return failed_; }
    // An input line that cannot be taken as a command at all (too long): an error of that line.
    void inputError(int lineNumber, const std::string& message);
    // The game being driven, for tools that watch it between commands (the soak's invariants).
    Game& game() { return game_; }
    // Every draw and reseed of the game's generator since the last line other than `get` and `expect`.
    const std::vector<rt::Draw>& draws() const { return draws_; }
    // What the widgets show for a window or one of its controls, as `get NAME.Shown` reads it; nothing when the
    // console runs headless.
    std::optional<std::string> shown(rt::Form& form, rt::Control* control);
    // Whether the screen can show the control at all (its window shown, some part of it inside the window); nothing
    // when the console runs headless.
    std::optional<bool> insideWindow(rt::Form& form, const rt::Control& control);

private:
    struct Target;  // what a NAME or NAME.PROP refers to

    void error(const std::string& message);
    bool resolve(std::string_view name, bool withProperty, Target& target);
    rt::ComboBox* resolveList(std::string_view name, Target& target);
    std::optional<std::string> read(const Target& target);
    std::optional<std::string> drawsProperty(const std::string& property) const;
    void runEvent(const std::function<void()>& event);
    void ignored(const std::string& name, const std::string& why);
    rt::Host& host();

    void cmdStart();
    void cmdRnd(std::string_view args);
    void cmdClick(std::string_view name);
    void cmdOpen(std::string_view name);
    void cmdPick(std::string_view args);
    void cmdKey(std::string_view args);
    void cmdPad(std::string_view args);
    void cmdClose(std::string_view name);
    void cmdSet(std::string_view args);
    void cmdGet(std::string_view name);
    void cmdExpect(std::string_view args);
    void cmdAdvance(std::string_view args);
    void cmdTick(std::string_view args);
    void cmdRender(std::string_view args);

    std::ostream& out_;
    rt::HeadlessHost headless_;
    std::unique_ptr<DesktopDriver> desktop_;  // desktop mode only
    Game game_;
    std::vector<rt::Draw> draws_;
    int line_ = 0;
    int passed_ = 0;
    int failed_ = 0;
    bool started_ = false;
};

}  // namespace valdoria::console
