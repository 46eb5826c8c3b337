#pragma once
#include <thread>

namespace valdoria::qt {

// Two slow parts of the start that need nothing of the game, begun on threads of their own as soon as the
// application exists, while the game loads and builds its first window: the session bus, which Qt's accessibility
// bridge asks for when the first window shows (where none runs, D-Bus first starts one: milliseconds in which the
// game would only wait), and the system's font configuration, read when the first text is measured (after the
// window is mapped, before its first frame). Each is shared by every thread: the game finds it ready, or waits for
// the rest of it. Nothing may change the process's environment while they run: they read it. Waits for both
// threads at its end.
class StartAhead {
public:
    StartAhead();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

private:
    std::jthread bus_;
    std::jthread fonts_;
};

}  // namespace valdoria::qt
