/*
 * Opens SDL at run time and fills a table of its function pointers, closing the library again when
 * the table goes.
 */
#include "runtime/qt/sdl_library.h"

#include <dlfcn.h>

namespace valdoria::qt {

Sdl::~Sdl() {
    if (library) ::dlclose(library);
}

std::unique_ptr<Sdl> Sdl::load() {
    auto sdl = std::make_unique<Sdl>();
    for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"}) {
        if ((sdl->library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (!sdl->library) return nullptr;
    // One missing symbol makes load return nullptr, and the destructor then closes the library
    // already opened.
    bool complete = true;
#define VALDORIA_SDL_LOOKUP(name)                                                          \
    sdl->name = reinterpret_cast<decltype(sdl->name)>(::dlsym(sdl->library, #name));       \
    complete = complete && sdl->name;
    VALDORIA_SDL_FUNCTIONS(VALDORIA_SDL_LOOKUP)
#undef VALDORIA_SDL_LOOKUP
    if (!complete) return nullptr;
    return sdl;
}

}  // namespace valdoria::qt
