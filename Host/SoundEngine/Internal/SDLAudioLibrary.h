#pragma once

// SDL's audio, opened when an SDL output is made rather than at the
// process's start (the null and file outputs never need it).

#include <SDL.h>

namespace SoundEngine
{
#define ORVEX_SDL_AUDIO_FUNCTIONS(X)                                                                                   \
    X(SDL_CloseAudioDevice)                                                                                            \
    X(SDL_GetAudioDeviceName)                                                                                          \
    X(SDL_GetError)                                                                                                    \
    X(SDL_GetNumAudioDevices)                                                                                          \
    X(SDL_InitSubSystem)                                                                                               \
    X(SDL_OpenAudioDevice)                                                                                             \
    X(SDL_PauseAudioDevice)                                                                                            \
    X(SDL_QuitSubSystem)                                                                                               \
    X(SDL_SetHint)

struct SDLAudioLibrary
{
#define ORVEX_SDL_ENTRY(name) decltype(&::name) name = nullptr;
    ORVEX_SDL_AUDIO_FUNCTIONS(ORVEX_SDL_ENTRY)
#undef ORVEX_SDL_ENTRY
};

// Opened once; nullptr when the library or one of its functions cannot be
// found (the reason is printed once).
const SDLAudioLibrary* OpenSDLAudioLibrary();
} // namespace SoundEngine
