#pragma once
#include <SDL.h>

#include <memory>

namespace valdoria::qt {

// SDL, loaded when the game first looks for a controller rather than by the program's loader: the library and the
// fifty-odd libraries it needs cost the start-up and a game without a controller nothing, and a system without SDL
// simply has no controllers. The declarations come from its header; only their addresses are looked up here.
struct Sdl {
#define VALDORIA_SDL_FUNCTIONS(X)                                                                               \
    X(SDL_SetHint) X(SDL_Init) X(SDL_QuitSubSystem) X(SDL_PollEvent) X(SDL_GameControllerOpen)                  \
    X(SDL_GameControllerClose) X(SDL_GameControllerGetJoystick) X(SDL_GameControllerPath) X(SDL_JoystickInstanceID) \
    X(SDL_JoystickAttachVirtualEx) X(SDL_JoystickDetachVirtual) X(SDL_JoystickSetVirtualButton)                  \
    X(SDL_JoystickGetDeviceInstanceID) X(SDL_NumJoysticks) X(SDL_Quit)
#define VALDORIA_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    VALDORIA_SDL_FUNCTIONS(VALDORIA_SDL_MEMBER)
#undef VALDORIA_SDL_MEMBER
    void* library = nullptr;

    Sdl() = default;
    Sdl(const Sdl&) = delete;
    Sdl& operator=(const Sdl&) = delete;
    ~Sdl();

    // The library with every function, or nothing.
    static std::unique_ptr<Sdl> load();
};

}  // namespace valdoria::qt
