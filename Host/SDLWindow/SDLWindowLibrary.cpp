/*
 * Loads the SDL runtime library on first request and fills a table of function pointers from it.
 * The attempt runs once and its outcome, table or error text, stays in a function-local static, so
 * a failure is remembered and not retried. OpenSDLWindowLibrary reports failure to its caller;
 * SDLWindowFunctions aborts.
 */
#include "Host/SDLWindow/SDLWindowLibrary.h"

#include <cstdio>
#include <cstdlib>

#include "Host/SystemLibrary/SystemLibrary.h"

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
    SystemLibrary library({kLibraryFile});
// The member's name doubles as the symbol name: for SDL_Quit this looks up "SDL_Quit" and fills
// opened.functions.SDL_Quit.
#define ORVEX_SDL_FIND(name) library.Find(#name, opened.functions.name);
    ORVEX_SDL_WINDOW_FUNCTIONS(ORVEX_SDL_FIND)
#undef ORVEX_SDL_FIND
    if (!library.IsOpen())
    {
        opened.error = library.Error();
        return opened;
    }
    library.Keep();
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
