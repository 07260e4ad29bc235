/*
 * Holds the engine's process-wide pieces: texts for result codes, channel counts for speaker
 * modes, the memory callbacks, the debug level and the default output. The setters store into
 * globals in ResultImpl, and the getters and the allocator read them back without taking a lock.
 * EngineAlloc and EngineFree work as a pair, joined by a small header in front of the memory
 * handed out, so a block's release does not depend on the callbacks or mask that apply by then.
 * The two lookups take plain ints and answer values out of range with a fallback instead of
 * failing.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Host/SoundEngine/Internal/EngineMemory.h"
#include "Host/SoundEngine/SoundEngine.h"

namespace SoundEngine
{
namespace ResultImpl
{
// Our own descriptions, by tens: system state, voices, files and formats,
// handles and parameters, memory, streaming, output, DSP units, 3D and
// reverb, the rest.
const char* const kTexts[kResultCodeCount] = {
    "No error.",                                                    // 0
    "The sound system is not initialised.",                         // 1
    "The sound system is initialised already.",                     // 2
    "The call is not allowed in the sound system's current state.", // 3
    "The sound system could not be created.",                       // 4
    "The sound system's settings cannot change while it runs.",     // 5
    "The requested number of voices is out of range.",              // 6
    "The sound system has been closed.",                            // 7
    "A callback of the sound system failed.",                       // 8
    "The sound system is busy closing.",                            // 9
    "No voice is free, and none plays a less important sound.",     // 10
    "The voice was taken over by a more important sound.",          // 11
    "The voice index is out of range.",                             // 12
    "The voice has no sound or unit to play.",                      // 13
    "The voice cannot play this kind of sound.",                    // 14
    "The voice's group is not part of this system.",                // 15
    "The voice is paused.",                                         // 16
    "The voice is not paused.",                                     // 17
    "The voice position is beyond the end of its sound.",           // 18
    "The voice's start delay is of an unknown kind.",               // 19
    "The file cannot be moved to the requested position.",          // 20
    "The file was not found.",                                      // 21
    "The end of the file was reached before the data ended.",       // 22
    "The file could not be read.",                                  // 23
    "The file is damaged or not a sound file.",                     // 24
    "Unsupported file or audio format.",                            // 25
    "The sound's header is damaged.",                               // 26
    "The sound data ends inside a frame.",                          // 27
    "The sound has a channel layout the mixer cannot take.",        // 28
    "The sound's sample rate is out of range.",                     // 29
    "The sound's length is out of range.",                          // 30
    "The sound is still being opened.",                             // 31
    "The sound's name is not a valid path.",                        // 32
    "The tracker module could not be loaded.",                      // 33
    "The compressed data could not be decoded.",                    // 34
    "The sound is in use and cannot change.",                       // 35
    "The handle is invalid or refers to something that has ended.", // 36
    "A parameter is invalid.",                                      // 37
    "A value is not a finite number.",                              // 38
    "A parameter index is out of range.",                           // 39
    "Not enough memory.",                                           // 40
    "A memory callback returned nothing.",                          // 41
    "A buffer is too small for the request.",                       // 42
    "A buffer size is out of range.",                               // 43
    "The memory block of the sound is empty.",                      // 44
    "The memory type mask is invalid.",                             // 45
    "The memory callbacks cannot change while systems exist.",      // 46
    "A memory block was released twice.",                           // 47
    "A memory block does not belong to the sound system.",          // 48
    "The memory budget of the sound system is used up.",            // 49
    "The stream could not be opened.",                              // 50
    "The stream's decode buffer is too small.",                     // 51
    "The stream has ended.",                                        // 52
    "The stream cannot be positioned.",                             // 53
    "The data is not ready yet.",                                   // 54
    "The stream already plays on another voice.",                   // 55
    "The stream's source was closed.",                              // 56
    "The stream's source returned an error.",                       // 57
    "The stream's buffer size unit is not supported.",              // 58
    "The stream cannot be played backwards.",                       // 59
    "The output could not be started.",                             // 60
    "There is no output device.",                                   // 61
    "The output could not write its data.",                         // 62
    "Mixing by hand needs the manual output.",                      // 63
    "The output type is not known.",                                // 64
    "The output driver index is out of range.",                     // 65
    "The output device was lost.",                                  // 66
    "The output device does not take this format.",                 // 67
    "The output device does not take this speaker mode.",           // 68
    "The output's file could not be created.",                      // 69
    "The unit is not connected.",                                   // 70
    "A parameter of the unit is out of range.",                     // 71
    "The unit kind is not known.",                                  // 72
    "The unit has no read callback.",                               // 73
    "The unit is already connected elsewhere.",                     // 74
    "The unit's read callback failed.",                             // 75
    "The unit cannot be released while it plays.",                  // 76
    "The unit's channel count is not supported.",                   // 77
    "The unit would be connected to itself.",                       // 78
    "The unit's description is invalid.",                           // 79
    "The reverb zone is invalid.",                                  // 80
    "The reverb properties are invalid.",                           // 81
    "The reverb instance is out of range.",                         // 82
    "The 3D listener index is out of range.",                       // 83
    "The 3D settings are invalid.",                                 // 84
    "The voice is not a 3D voice.",                                 // 85
    "The minimum distance is larger than the maximum distance.",    // 86
    "The cone angles are invalid.",                                 // 87
    "The rolloff callback returned an invalid gain.",               // 88
    "The Doppler settings are invalid.",                            // 89
    "The operation is not supported by this sound system.",         // 90
    "The operation is not supported on this platform.",             // 91
    "The sound system's version does not match.",                   // 92
    "An internal error of the sound system.",                       // 93
    "The operation was cancelled.",                                 // 94
    "The operation timed out.",                                     // 95
};

// Null means that no callback is installed, and EngineAlloc then uses the C library. The
// callbacks, the mask and the level are atomic because they are read without a lock, possibly on
// another thread than the one that sets them.
std::atomic<MemoryAllocCallback> gAlloc{nullptr};
std::atomic<MemoryReallocCallback> gRealloc{nullptr};
std::atomic<MemoryFreeCallback> gFree{nullptr};
// While the mask is 0, only blocks of type 0 pass the test in EngineAlloc, even with callbacks
// installed.
std::atomic<uint32_t> gTypeMask{0};
std::atomic<unsigned> gDebugLevel{0};
// Until SetDefaultOutput is called the default is the manual output, which starts no thread and
// opens no device.
OutputType gDefaultOutput = kOutputManual;
OutputOptions gDefaultOptions;
} // namespace ResultImpl

// The code itself is the index into kTexts, so the table's order has to follow the numeric values
// of the result codes: 36 gives the text about an invalid handle. The string is static, so callers
// must not free it.
const char* ResultText(int code)
{
    // A negative code, or one at or past kResultCodeCount, would read outside the table.
    if (code < 0 || code >= kResultCodeCount)
        return "Unknown error.";
    return ResultImpl::kTexts[code];
}

// The mode's numeric value is the index, so the table has to keep the order of the speaker modes.
// Mode 5 gives 6 channels, while -1 or a mode past the end gives stereo. The outputs size buffers
// with the result and SDLOutput divides by it, so an entry must not be 0.
int SpeakerModeChannels(int mode)
{
    static const int kChannels[kSpeakerModeCount] = {2, 1, 2, 4, 5, 6, 8, 2};
    return mode >= 0 && mode < kSpeakerModeCount ? kChannels[mode] : 2;
}

// Stores all four values, or none of them when the check fails. Null for both alloc and free sends
// later allocations to the C library.
Result SetMemoryCallbacks(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free,
                          uint32_t typeMask)
{
    // The two must be given together or left out together, because a block made by a callback can
    // only be released by its partner. The realloc callback is not part of the test and may be
    // null.
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    ResultImpl::gAlloc = alloc;
    ResultImpl::gRealloc = realloc;
    ResultImpl::gFree = free;
    ResultImpl::gTypeMask = typeMask;
    return kOK;
}

// Each block starts with a header that says who made it, so a block made
// before callbacks were installed (or removed) goes back where it came from.
void* EngineAlloc(size_t size, uint32_t type)
{
    // The mark needs only 4 bytes, but a 16-byte header keeps the returned pointer on a 16-byte
    // boundary whenever the block starts on one. EngineFree steps back by the same amount, so the
    // two constants must stay equal.
    constexpr size_t kHeader = 16;
    // Read once into a local, so the null test and the call below see the same pointer even if the
    // callbacks change in between.
    MemoryAllocCallback alloc = ResultImpl::gAlloc;
    // Every bit of the type has to be in the mask. With mask 3, type 1 goes to the callback (1 & 3
    // is 1), but type 5 does not (5 & 3 is 1, not 5).
    const bool viaCallback = alloc != nullptr && (type & ResultImpl::gTypeMask) == type;
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 20 bytes and the
    // header make 36, adding 15 gives 51, and clearing the low four bits leaves 48. The callback
    // is asked for the plain 36.
    void* block =
        viaCallback ? alloc(size + kHeader, type) : std::aligned_alloc(16, (size + kHeader + 15) & ~size_t(15));
    // Either source can fail, and the mark must not be written through a null pointer.
    if (block == nullptr)
        return nullptr;
    *static_cast<uint32_t*>(block) = viaCallback ? 1u : 0u;
    return static_cast<char*>(block) + kHeader;
}

// Takes only null or a pointer that EngineAlloc returned, since it reads the header just in front
// of it. That mark picks the route, not the type or the current mask; the type is merely passed on
// to the callback.
void EngineFree(void* ptr, uint32_t type)
{
    constexpr size_t kHeader = 16;
    if (ptr == nullptr)
        return;
    void* block = static_cast<char*>(ptr) - kHeader;
    if (*static_cast<uint32_t*>(block) == 1u)
    {
        // The callback gets the start of the block, which is the address its alloc partner
        // returned, not the pointer the engine worked with.
        MemoryFreeCallback free = ResultImpl::gFree;
        if (free != nullptr)
            free(block, type);
        return;
    }
    // Memory from std::aligned_alloc is released with std::free, again from the start of the
    // block.
    std::free(block);
}

// Any level is accepted and stored as given. SDLOutput, for one, prints why a device failed to
// open when the level is above 0.
Result SetDebugLevel(unsigned level)
{
    ResultImpl::gDebugLevel = level;
    return kOK;
}

unsigned GetDebugLevel()
{
    return ResultImpl::gDebugLevel;
}

// Keeps its own copy of the options struct, so later changes to the caller's struct have no effect
// until it is set again.
void SetDefaultOutput(OutputType type, const OutputOptions& options)
{
    ResultImpl::gDefaultOutput = type;
    ResultImpl::gDefaultOptions = options;
}

OutputType GetDefaultOutput()
{
    return ResultImpl::gDefaultOutput;
}

// Returns a reference to the global itself, so a caller that holds on to it sees the values of a
// later SetDefaultOutput.
const OutputOptions& GetDefaultOutputOptions()
{
    return ResultImpl::gDefaultOptions;
}
} // namespace SoundEngine
