#include "runtime/qt/gamepads.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <string>

#include "runtime/qt/sdl_library.h"

namespace valdoria::qt {

namespace {

// The buttons in the order of SDL's own numbering (SDL_GameControllerButton), which rt::Button follows, by SDL's
// names for them.
constexpr std::array<std::string_view, 15> kButtonNames{
    "a",         "b",          "x",            "y",             "back", "guide",  "start",  "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr int kButtons = static_cast<int>(kButtonNames.size());
static_assert(static_cast<int>(rt::Button::DpRight) + 1 == kButtons);
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 == kButtons);

constexpr const char* kDeviceFolder = "/dev/input";

// Whether a device under /dev/input may be a game controller: a joystick device of the kernel's, or an event device
// that udev marks as a joystick. (SDL then decides which of them it knows as controllers.)
// The entries of FOLDER whose names start with PREFIX. Picked by hand: a name filter ("js*") would be matched by
// Qt's regular-expression engine, and the game would carry that library's pages for one look at a folder.
QStringList namesStartingWith(const QDir& folder, const char* prefix, QDir::Filters filters) {
    QStringList names = folder.entryList(filters);
    names.removeIf([prefix](const QString& name) { return !name.startsWith(QLatin1String(prefix)); });
    return names;
}

bool controllerDevicePresent() {
    const QDir input(QString::fromLatin1(kDeviceFolder));
    if (!namesStartingWith(input, "js", QDir::System).isEmpty()) return true;
    const QDir events(QStringLiteral("/sys/class/input"));
    for (const QString& event : namesStartingWith(events, "event", QDir::Dirs | QDir::System)) {
        QFile number(events.filePath(event + QStringLiteral("/dev")));
        if (!number.open(QIODevice::ReadOnly)) continue;
        QFile udev(QStringLiteral("/run/udev/data/c") + QString::fromLatin1(number.readAll().trimmed()));
        if (udev.open(QIODevice::ReadOnly) && udev.readAll().contains("E:ID_INPUT_JOYSTICK=1")) return true;
    }
    return false;
}

}  // namespace

std::optional<rt::Button> padButtonNamed(std::string_view name) {
    for (int i = 0; i < kButtons; ++i) {
        if (kButtonNames[static_cast<size_t>(i)] == name) return static_cast<rt::Button>(i);
    }
    return std::nullopt;
}

// One controller open, and the device file watched for its input (none for the virtual one, read when it is set).
struct Gamepads::Open {
    const Sdl& sdl;
    SDL_GameController* controller = nullptr;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;

    ~Open() {
        delete notifier;
        if (fd >= 0) ::close(fd);
        if (controller) sdl.SDL_GameControllerClose(controller);
    }
};

Gamepads::Gamepads() = default;

Gamepads::~Gamepads() {
    if (!sdl_) return;
    // Everything SDL holds is given back before its library goes: the virtual controller, the controllers opened,
    // and SDL itself (its hints and mapping database stay allocated until SDL_Quit).
    // Nothing is read from SDL's queue here: the game that would hear of it may be gone already.
    open_.clear();
    for (int i = 0; virtualInstance_ >= 0 && i < sdl_->SDL_NumJoysticks(); ++i) {
        if (sdl_->SDL_JoystickGetDeviceInstanceID(i) == virtualInstance_) sdl_->SDL_JoystickDetachVirtual(i);
    }
    sdl_->SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdl_->SDL_Quit();
}

void Gamepads::lookForControllers() {
    if (looking_) return;
    looking_ = true;
    if (QDir(QString::fromLatin1(kDeviceFolder)).exists()) {
        devices_ = new QFileSystemWatcher({QString::fromLatin1(kDeviceFolder)}, this);
        connect(devices_, &QFileSystemWatcher::directoryChanged, this, [this] { devicesChanged(); });
    }
    devicesChanged();
}

void Gamepads::devicesChanged() {
    if (!sdl_ && !startFailed_ && controllerDevicePresent()) start();
    read();
}

bool Gamepads::start() {
    if (sdl_ || startFailed_) return sdl_ != nullptr;
    std::unique_ptr<Sdl> sdl = Sdl::load();
    // SDL would otherwise take SIGINT and SIGTERM for an event of its own, and the game would no longer end on them.
    if (sdl) sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl) sdl->SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!sdl || sdl->SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        startFailed_ = true;
        return false;
    }
    sdl_ = std::move(sdl);
    read();
    return true;
}

void Gamepads::read() {
    if (!sdl_ || reading_) return;
    reading_ = true;
    SDL_Event event;
    while (sdl_->SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED: openController(event.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: closeController(event.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (event.cbutton.button < kButtons && pressed) pressed(static_cast<rt::Button>(event.cbutton.button));
                break;
            default: break;
        }
    }
    reading_ = false;
}

void Gamepads::openController(int deviceIndex) {
    SDL_GameController* controller = sdl_->SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const int id = sdl_->SDL_JoystickInstanceID(sdl_->SDL_GameControllerGetJoystick(controller));
    if (open_.count(id)) {
        sdl_->SDL_GameControllerClose(controller);  // opened twice counts once; SDL keeps a count of its own
        return;
    }
    auto open = std::unique_ptr<Open>(new Open{*sdl_, controller});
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
    const char* path = sdl_->SDL_GameControllerPath(open.controller);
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
    if (virtualIndex_ >= 0) return true;
    if (!start()) return false;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = kButtons;
    desc.button_mask = (1u << kButtons) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Valdoria virtual controller";
    virtualIndex_ = sdl_->SDL_JoystickAttachVirtualEx(&desc);
    if (virtualIndex_ < 0) return false;
    virtualInstance_ = sdl_->SDL_JoystickGetDeviceInstanceID(virtualIndex_);
    read();
    // Opened here when SDL's queue did not say.
    if (!open_.count(virtualInstance_)) openController(virtualIndex_);
    return open_.count(virtualInstance_) != 0;
}

void Gamepads::unplugVirtual() {
    if (!sdl_ || virtualInstance_ < 0) return;
    for (int i = 0; i < sdl_->SDL_NumJoysticks(); ++i) {
        if (sdl_->SDL_JoystickGetDeviceInstanceID(i) == virtualInstance_) {
            sdl_->SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    read();
    // Closed here too, should SDL's queue not have said.
    if (virtualInstance_ >= 0) closeController(virtualInstance_);
}

void Gamepads::setVirtualButton(rt::Button button, bool down) {
    auto at = open_.find(virtualInstance_);
    if (at == open_.end()) return;
    sdl_->SDL_JoystickSetVirtualButton(sdl_->SDL_GameControllerGetJoystick(at->second->controller),
                                       static_cast<int>(button), down ? 1 : 0);
    read();
}

}  // namespace valdoria::qt
