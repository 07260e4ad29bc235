/*
 * Holds one shared capability record and answers questions about extensions and memory;
 * UpdatePrePassSupport combines both, so it must run after the other capabilities are filled in.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstring>
#include <unistd.h>

namespace
{
GraphicsCaps gCaps;
int gPhysicalMemoryOverride = -1;
} // namespace

GraphicsCaps::GraphicsCaps()
{
    // These arrays have no initializers in the class, so every entry has to be set here.
    for (int i = 0; i < kTexFormatCount; ++i)
        supportsTextureFormat[i] = i <= kTexFormatBGRA32;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        supportsRTFormat[i] = i == 7 || i == 9;
}

GraphicsCaps& GetGraphicsCaps()
{
    return gCaps;
}

void ResetGraphicsCaps()
{
    // Assigns into the same object, so references from GetGraphicsCaps stay valid.
    gCaps = GraphicsCaps();
}

bool FindExtensionInList(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    // Only whole words match: "GL_foo" is not found in "GL_foo_bar". Skipping the full length
    // misses nothing, because a name without spaces cannot contain the start of another word.
    for (const char* hit = std::strstr(list, name); hit != nullptr; hit = std::strstr(hit + length, name))
    {
        const bool starts = hit == list || hit[-1] == ' ';
        const bool ends = hit[length] == ' ' || hit[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

std::string GetGPUUnsupportedReason()
{
    return std::string();
}

void UpdatePrePassSupport(GraphicsCaps& caps)
{
    const int memory = GetPhysicalMemoryMB();
    caps.hasPrePassRenderLoop = caps.shaderCapsLevel >= 30 && caps.hasRenderToTexture &&
                                caps.supportsRTFormat[kRTFormatDepth] && caps.hasRenderTargetStencil &&
                                caps.hasStencil && (memory >= 450 || memory == 0);
}

int GetPhysicalMemoryMB()
{
    // Tested before the cached value, so an override works at any time; 0 pins the size to
    // unknown.
    if (gPhysicalMemoryOverride >= 0)
        return gPhysicalMemoryOverride;
    static const int s_Machine = []
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        // The 64-bit product avoids overflow: 1048576 pages of 4096 bytes give 4096 MB.
        return int((static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)) >> 20);
    }();
    return s_Machine;
}

void SetPhysicalMemoryMBOverride(int megabytes)
{
    gPhysicalMemoryOverride = megabytes;
}
