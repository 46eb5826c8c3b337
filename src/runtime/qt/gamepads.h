#pragma once
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/input_map.h"

class QFileSystemWatcher;
class QSocketNotifier;

namespace valdoria::qt {

// A game controller's button by SDL's name for it ("a", "dpup", "start").
std::optional<rt::Button> padButtonNamed(std::string_view name);

// The game controllers plugged in, read through SDL's game-controller API (any controller its mapping database
// knows; several at once). Nothing else of SDL is started: no video, no sound. SDL itself is loaded only once a
// controller may be there (a joystick device under /dev/input) or the virtual one is plugged in.
//
// The controllers are read when the program wakes anyway: when read() is called (the host calls it at each of the
// game's clock wake-ups), when a controller's device has input (its device file, watched in Qt's event loop), and
// when a device comes or goes under /dev/input. There is no timer of its own: an idle controller costs no wake-up.
struct Sdl;

class Gamepads : public QObject {
public:
    Gamepads();
    ~Gamepads() override;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL when a controller may be plugged in, and from then on follows the devices coming and going.
    void lookForControllers();
    // Starts SDL's game-controller API now; whether it could (without it no controller is ever seen).
    bool start();
    bool available() const { return sdl_ != nullptr; }
    // How many controllers are open now.
    int count() const { return static_cast<int>(open_.size()); }

    // Takes in what the controllers did since the last reading, in order: the callbacks below run from here.
    void read();

    // A button pressed (not its release), on any controller.
    std::function<void(rt::Button)> pressed;
    // A controller plugged in, or one taken out.
    std::function<void()> plugged;
    std::function<void()> unplugged;

    // SDL's virtual controller, which the game reads as any other (for the console and the tests): plugs it in
    // (false when SDL cannot), takes it out, and sets a button's state. Each is read at once.
    bool plugVirtual();
    void unplugVirtual();
    bool virtualPlugged() const { return virtualIndex_ >= 0; }
    void setVirtualButton(rt::Button button, bool down);

private:
    struct Open;
    void devicesChanged();
    void openController(int deviceIndex);
    void closeController(int instanceId);
    void watchDevice(Open& open);

    std::unique_ptr<Sdl> sdl_;
    bool startFailed_ = false;
    bool looking_ = false;
    int virtualIndex_ = -1;
    int virtualInstance_ = -1;
    bool reading_ = false;
    std::map<int, std::unique_ptr<Open>> open_;  // by SDL's instance id
    QFileSystemWatcher* devices_ = nullptr;
};

}  // namespace valdoria::qt
