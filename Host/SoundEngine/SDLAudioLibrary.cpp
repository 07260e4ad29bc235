#include "Host/SoundEngine/Internal/SDLAudioLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace SoundEngine
{
namespace SDLAudioLibraryCpp
{
// The library's own name on the system (its package's runtime file).
constexpr const char* kLibraryFile = "libSDL2-2.0.so.0";

bool Open(SDLAudioLibrary& functions)
{
    void* library = dlopen(kLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        std::fprintf(stderr, "sound engine: %s could not be loaded: %s\n", kLibraryFile,
                     reason != nullptr ? reason : "");
        return false;
    }
#define ORVEX_SDL_FIND(name)                                                                                           \
    if ((functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name))) == nullptr)                      \
    {                                                                                                                  \
        std::fprintf(stderr, "sound engine: %s lacks %s\n", kLibraryFile, #name);                                      \
        return false;                                                                                                  \
    }
    ORVEX_SDL_AUDIO_FUNCTIONS(ORVEX_SDL_FIND)
#undef ORVEX_SDL_FIND
    return true;
}
} // namespace SDLAudioLibraryCpp

const SDLAudioLibrary* OpenSDLAudioLibrary()
{
    static SDLAudioLibrary functions;
    static const bool ready = SDLAudioLibraryCpp::Open(functions);
    return ready ? &functions : nullptr;
}
} // namespace SoundEngine
