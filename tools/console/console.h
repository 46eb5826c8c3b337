#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

#include "runtime/headless_host.h"
#include "windows/game.h"

namespace valdoria::console {

// Runs the game on the headless host and carries out the driver's commands one line at a time.
class Console {
public:
    Console(std::ostream& out, std::string executableFolder);

    // Carries out one line of input (line numbers count from 1). Returns false after `quit`.
    bool runLine(int lineNumber, std::string_view line);
    // The closing line "N passed, M failed".
    void finish();
    int failed() const { return failed_; }
    // An input line that cannot be taken as a command at all (too long): an error of that line.
    void inputError(int lineNumber, const std::string& message);
    // The game being driven, for tools that watch it between commands (the soak's invariants).
    Game& game() { return game_; }

private:
    struct Target;  // what a NAME or NAME.PROP refers to

    void error(const std::string& message);
    bool resolve(std::string_view name, bool withProperty, Target& target);
    std::optional<std::string> read(const Target& target);
    void runEvent(const std::function<void()>& event);

    void cmdStart();
    void cmdRnd(std::string_view args);
    void cmdClick(std::string_view name);
    void cmdPick(std::string_view args);
    void cmdClose(std::string_view name);
    void cmdSet(std::string_view args);
    void cmdGet(std::string_view name);
    void cmdExpect(std::string_view args);
    void cmdAdvance(std::string_view args);
    void cmdTick(std::string_view args);
    void cmdRender(std::string_view args);

    std::ostream& out_;
    rt::HeadlessHost host_;
    Game game_;
    int line_ = 0;
    int passed_ = 0;
    int failed_ = 0;
    bool started_ = false;
};

}  // namespace valdoria::console
