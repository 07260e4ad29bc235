#include "Host/SDLWindow/SDLWindowLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// The library's own name on the system (its package's runtime file).
constexpr const char* kLibraryFile = "libSDL2-2.0.so.0";

struct Opened
{
    SDLWindowLibrary functions;
    std::string error;
    bool ready = false;
};

Opened Open()
{
    Opened opened;
    void* library = dlopen(kLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        opened.error = std::string(kLibraryFile) + " could not be loaded: " + (reason != nullptr ? reason : "");
        return opened;
    }
#define ORVEX_SDL_FIND(name)                                                                                           \
    if ((opened.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name))) == nullptr)               \
    {                                                                                                                  \
        opened.error = std::string(kLibraryFile) + " lacks " #name;                                                    \
        return opened;                                                                                                 \
    }
    ORVEX_SDL_WINDOW_FUNCTIONS(ORVEX_SDL_FIND)
#undef ORVEX_SDL_FIND
    opened.ready = true;
    return opened;
}

const Opened& Library()
{
    static const Opened opened = Open();
    return opened;
}
} // namespace

const SDLWindowLibrary* OpenSDLWindowLibrary(std::string& error)
{
    const Opened& opened = Library();
    if (!opened.ready)
    {
        error = opened.error;
        return nullptr;
    }
    return &opened.functions;
}

const SDLWindowLibrary& SDLWindowFunctions()
{
    const Opened& opened = Library();
    if (!opened.ready)
    {
        // Reached only after a window was opened, which needed the library.
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        std::abort();
    }
    return opened.functions;
}
