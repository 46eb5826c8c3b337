#include "runtime/qt/gamepads.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <string>

namespace valdoria::qt {

namespace {

// The buttons in the order of SDL's own numbering (SDL_GameControllerButton), which PadButton follows.
constexpr int kButtons = 15;
static_assert(static_cast<int>(PadButton::DpRight) + 1 == kButtons);
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 == kButtons);

constexpr const char* kDeviceFolder = "/dev/input";

}  // namespace

std::optional<PadButton> padButtonNamed(std::string_view name) {
    const std::string text(name);
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(text.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID || button >= kButtons) return std::nullopt;
    // SDL also takes names of its own ("dpup" and "DPUP"): only its names as it writes them count here.
    if (text != SDL_GameControllerGetStringForButton(button)) return std::nullopt;
    return static_cast<PadButton>(button);
}

// One controller open, and the device file watched for its input (none for the virtual one, read when it is set).
struct Gamepads::Open {
    SDL_GameController* controller = nullptr;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;

    ~Open() {
        delete notifier;
        if (fd >= 0) ::close(fd);
        if (controller) SDL_GameControllerClose(controller);
    }
};

Gamepads::Gamepads() {
    // SDL would otherwise take SIGINT and SIGTERM for an event of its own, and the game would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    started_ = SDL_Init(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    if (QDir(QString::fromLatin1(kDeviceFolder)).exists()) {
        devices_ = new QFileSystemWatcher({QString::fromLatin1(kDeviceFolder)}, this);
        connect(devices_, &QFileSystemWatcher::directoryChanged, this, [this] { read(); });
    }
    read();
}

Gamepads::~Gamepads() {
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::read() {
    if (!started_ || reading_) return;
    reading_ = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED: openController(event.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: closeController(event.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (event.cbutton.button < kButtons && pressed) pressed(static_cast<PadButton>(event.cbutton.button));
                break;
            default: break;
        }
    }
    reading_ = false;
}

void Gamepads::openController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (open_.count(id)) {
        SDL_GameControllerClose(controller);  // opened twice counts once; SDL keeps a count of its own
        return;
    }
    auto open = std::make_unique<Open>();
    open->controller = controller;
    watchDevice(*open);
    open_[id] = std::move(open);
    if (plugged) plugged();
}

void Gamepads::closeController(int instanceId) {
    if (open_.erase(instanceId) == 0) return;
    if (instanceId == virtualInstance_) {
        virtualIndex_ = -1;
        virtualInstance_ = -1;
    }
    if (unplugged) unplugged();
}

// The controller's device file, opened a second time for reading: it becomes readable when the controller has
// input, which wakes Qt's event loop; what is read there is dropped (SDL reads its own copy).
void Gamepads::watchDevice(Open& open) {
    const char* path = SDL_GameControllerPath(open.controller);
    if (!path || !*path) return;
    open.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (open.fd < 0) return;
    open.notifier = new QSocketNotifier(open.fd, QSocketNotifier::Read);
    QSocketNotifier* notifier = open.notifier;
    const int fd = open.fd;
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, fd] {
        std::array<char, 4096> drained{};
        ssize_t got = 0;
        while ((got = ::read(fd, drained.data(), drained.size())) > 0) {
        }
        // A device gone (or failing) stays readable for ever: it is no longer watched; SDL reports it removed.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) notifier->setEnabled(false);
        read();
    });
}

bool Gamepads::plugVirtual() {
    if (!started_ || virtualIndex_ >= 0) return virtualIndex_ >= 0;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = kButtons;
    desc.button_mask = (1u << kButtons) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Valdoria virtual controller";
    virtualIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (virtualIndex_ < 0) return false;
    virtualInstance_ = SDL_JoystickGetDeviceInstanceID(virtualIndex_);
    read();
    if (!open_.count(virtualInstance_)) {
        // Opened here when SDL's queue did not say (a controller added while its events were off).
        openController(virtualIndex_);
    }
    return open_.count(virtualInstance_) != 0;
}

void Gamepads::unplugVirtual() {
    if (virtualInstance_ < 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == virtualInstance_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    read();
    // Closed here too, should SDL's queue not have said.
    if (virtualInstance_ >= 0) closeController(virtualInstance_);
}

void Gamepads::setVirtualButton(PadButton button, bool down) {
    auto at = open_.find(virtualInstance_);
    if (at == open_.end()) return;
    SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(at->second->controller), static_cast<int>(button),
                                 down ? 1 : 0);
    read();
}

}  // namespace valdoria::qt
