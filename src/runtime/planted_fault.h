#pragma once
// Faults that a test-only build of the game carries (VALDORIA_PLANTED_FAULTS), so that a test can prove that the
// soak notices a broken rule. The fault is picked at run time by the environment variable VALDORIA_PLANTED_FAULT;
// in every other build VALDORIA_PLANTED(name) is plain false and compiles away.
#ifdef VALDORIA_PLANTED_FAULTS
#include <cstdlib>
#include <cstring>

namespace valdoria::planted {
inline bool active(const char* name) {
    static const char* picked = std::getenv("VALDORIA_PLANTED_FAULT");
    return picked && std::strcmp(picked, name) == 0;
}
}  // namespace valdoria::planted

#define VALDORIA_PLANTED(name) (::valdoria::planted::active(name))
#else
#define VALDORIA_PLANTED(name) false
#endif
