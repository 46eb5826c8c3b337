#pragma once
#include <cstdint>
#include <string>

namespace valdoria::rt {

class Form;

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Error };
enum class MsgResult { Ok, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// What a host (the desktop or the headless one) gives the runtime.
class Host {
public:
    virtual ~Host() = default;
    // Asks the player; modal. On the desktop, timers keep ticking while it is up.
    virtual MsgResult messageBox(const MessageBoxRequest& request) = 0;
    // Shows a window modally: on the desktop it returns when the window is no longer shown; the headless host
    // returns at once and keeps other windows from taking clicks until the window closes.
    virtual void runModal(Form& form) = 0;
    // The executable's folder, without a trailing separator.
    virtual std::string executableFolder() = 0;
    // Milliseconds on the host's clock: real time on the desktop, the virtual clock on the headless host.
    virtual int64_t clockMs() = 0;
    // The value a reseed mixes in (the time of day on the desktop, the virtual clock headless).
    virtual int64_t randomizeClock() { return clockMs(); }
};

}  // namespace valdoria::rt
