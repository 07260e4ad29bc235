/*
 * Declares the SDL functions the window code calls as a table of pointers, so they can be bound at
 * run time. One macro list drives both sides: here it is expanded into the struct's members, and
 * in the implementation into one symbol lookup per member. Callers get the table from
 * OpenSDLWindowLibrary, which can fail, and later through SDLWindowFunctions, which assumes that
 * the first call succeeded.
 */
#pragma once

// SDL, opened when the first window is asked for rather than at the
// process's start: it brings the X, Wayland, sound server and device
// libraries with it, whose loading and relocation a run on the null device
// or headless would pay for and never use.

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

// X is a macro taking one function name, applied to each entry in turn. Adding a line here is
// enough to give the table a new member and have it looked up at opening. The entry must be the
// exact name of a function declared by the SDL headers above, since it is used both as a C++
// identifier and, turned into text, as the symbol to find. Each line but the last needs its
// trailing backslash.
#define ORVEX_SDL_WINDOW_FUNCTIONS(X)                                                                                  \
    X(SDL_CreateWindow)                                                                                                \
    X(SDL_DestroyWindow)                                                                                               \
    X(SDL_GL_CreateContext)                                                                                            \
    X(SDL_GL_DeleteContext)                                                                                            \
    X(SDL_GL_GetDrawableSize)                                                                                          \
    X(SDL_GL_GetProcAddress)                                                                                           \
    X(SDL_GL_MakeCurrent)                                                                                              \
    X(SDL_GL_SetAttribute)                                                                                             \
    X(SDL_GL_SetSwapInterval)                                                                                          \
    X(SDL_GL_SwapWindow)                                                                                               \
    X(SDL_GameControllerFromInstanceID)                                                                                \
    X(SDL_GameControllerGetAxis)                                                                                       \
    X(SDL_GameControllerGetButton)                                                                                     \
    X(SDL_GameControllerOpen)                                                                                          \
    X(SDL_GetDisplayUsableBounds)                                                                                      \
    X(SDL_GetError)                                                                                                    \
    X(SDL_GetWindowDisplayIndex)                                                                                       \
    X(SDL_GetWindowID)                                                                                                 \
    X(SDL_GetWindowWMInfo)                                                                                             \
    X(SDL_Init)                                                                                                        \
    X(SDL_IsGameController)                                                                                            \
    X(SDL_JoystickGetDeviceInstanceID)                                                                                 \
    X(SDL_NumJoysticks)                                                                                                \
    X(SDL_PollEvent)                                                                                                   \
    X(SDL_PushEvent)                                                                                                   \
    X(SDL_Quit)                                                                                                        \
    X(SDL_SetHint)                                                                                                     \
    X(SDL_SetWindowFullscreen)                                                                                         \
    X(SDL_SetWindowSize)                                                                                               \
    X(SDL_ShowMessageBox)                                                                                              \
    X(SDL_StartTextInput)                                                                                              \
    X(SDL_StopTextInput)

// A member stays null until the opening code has filled it, so take the table from the two
// functions below and don't call through a default-constructed one.
struct SDLWindowLibrary
{
// The pointer type comes from SDL's own declaration, so a call through the table is checked like a
// direct one. The :: is needed because the member has the same name as the global function.
// decltype doesn't evaluate its operand, so no link-time reference to SDL arises here. SDL_Quit,
// for example, becomes a void (*)() member named SDL_Quit.
#define ORVEX_SDL_ENTRY(name) decltype(&::name) name = nullptr;
    ORVEX_SDL_WINDOW_FUNCTIONS(ORVEX_SDL_ENTRY)
#undef ORVEX_SDL_ENTRY
};

// Opened once; nullptr, with the reason in error, when the library or one of
// its functions cannot be found.
const SDLWindowLibrary* OpenSDLWindowLibrary(std::string& error);

// The opened library, for code that runs only once a window exists.
const SDLWindowLibrary& SDLWindowFunctions();
