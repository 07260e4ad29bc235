/*
 * Loads SDL2's audio functions at run time into a table of pointers, so a system without the
 * library yields null instead of a table.
 */
#include "Host/SoundEngine/Internal/SDLAudioLibrary.h"

#include <cstdio>

#include "Host/SystemLibrary/SystemLibrary.h"

namespace SoundEngine
{
namespace SDLAudioLibraryCpp
{
// The library's own name on the system (its package's runtime file).
constexpr const char* kLibraryFile = "libSDL2-2.0.so.0";

bool Open(SDLAudioLibrary& functions)
{
    SystemLibrary library({kLibraryFile});
// Each listed name serves as both the symbol to look up and the member that receives it.
#define ORVEX_SDL_FIND(name) library.Find(#name, functions.name);
    ORVEX_SDL_AUDIO_FUNCTIONS(ORVEX_SDL_FIND)
#undef ORVEX_SDL_FIND
    if (!library.IsOpen())
    {
        std::fprintf(stderr, "sound engine: %s\n", library.Error().c_str());
        return false;
    }
    // The pointers outlive this local object.
    library.Keep();
    return true;
}
} // namespace SDLAudioLibraryCpp

const SDLAudioLibrary* OpenSDLAudioLibrary()
{
    static SDLAudioLibrary functions;
    // Runs once, on the first call; a failure is remembered too and not retried.
    static const bool ready = SDLAudioLibraryCpp::Open(functions);
    return ready ? &functions : nullptr;
}
} // namespace SoundEngine
