/*
 * Keeps the shader runtime's shared state, partly in function-local statics that are built on
 * first use and so can be reached during static construction. Initialize makes the property sheet
 * and default slots once; Cleanup frees them and lowers the flag, so the pair can run again.
 */
#include "Runtime/Shaders/ShaderGlobals.h"

#include <climits>
#include <map>

#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Tintforge
{
PropertySheet* GlobalPropertySheet = nullptr;
TexEnv* DefaultTexEnvs = nullptr;

namespace
{
struct TagLess
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a, b) < 0; }
};

typedef std::map<std::string, int, TagLess> TagTable;

TagTable& Tags()
{
    static TagTable tags;
    return tags;
}

bool& InitializedFlag()
{
    static bool initialized = false;
    return initialized;
}

std::string& CurrentShaderNameStorage()
{
    static std::string name;
    return name;
}

int& MaximumLOD()
{
    // Starts at the largest int, so no LOD value lies above it.
    static int lod = INT_MAX;
    return lod;
}

TexEnv* MakeDefaultTexEnvs()
{
    TexEnv* slots = new TexEnv[6];
    for (int dimension = 0; dimension < 6; ++dimension)
    {
        slots[dimension].SetTexture(0, dimension, nullptr, nullptr);
        slots[dimension].SetDeclaredDimension(dimension);
    }
    return slots;
}

const ShaderPropertySheet* CurrentGlobalSheet()
{
    return GlobalPropertySheet;
}

// Start-up work of this unit: the tag table exists, the grab texture's name
// is interned, texture slots find the global sheet and the names-and-tags
// cleanup is registered.
struct StaticSetup
{
    StaticSetup()
    {
        Tags();
        MaximumLOD() = INT_MAX;
        SetGlobalShaderPropertySheetFunc(&CurrentGlobalSheet);
        FastPropertyName grab;
        grab.Init("_GrabTexture");
        RegisterInitAndCleanupCallbacks(nullptr, &CleanupNamesAndTags, 0);
    }
};
StaticSetup gStaticSetup;
} // namespace

void Initialize()
{
    if (InitializedFlag())
        return;
    InitializedFlag() = true;
    MaximumLOD() = INT_MAX;
    GlobalPropertySheet = new PropertySheet();
    DefaultTexEnvs = MakeDefaultTexEnvs();
}

void Cleanup()
{
    // The global is nulled before the release, so anything that asks CurrentGlobalSheet meanwhile
    // gets null rather than a sheet being destroyed.
    PropertySheet* sheet = GlobalPropertySheet;
    GlobalPropertySheet = nullptr;
    if (sheet != nullptr)
        sheet->Release();
    if (DefaultTexEnvs != nullptr)
    {
        for (int dimension = 5; dimension >= 0; --dimension)
            DefaultTexEnvs[dimension].DetachFromTexture();
        delete[] DefaultTexEnvs;
        DefaultTexEnvs = nullptr;
    }
    CleanupNamesAndTags();
    CurrentShaderNameStorage().clear();
    // A later start-up makes the globals again.
    InitializedFlag() = false;
}

void CleanupNamesAndTags()
{
    CleanupFastPropertyNames();
    CleanupShaderTags();
    CleanupShaderKeywords();
}

void CleanupShaderTags()
{
    Tags().clear();
}

int GetShaderTagID(const std::string& text)
{
    TagTable& tags = Tags();
    auto it = tags.find(text);
    if (it != tags.end())
        return it->second;
    // The table size serves as the next id: the first tag gets 0, the second 1. Single entries
    // must never be erased, or an id would be handed out twice. "Opaque" and "opaque" share one
    // id.
    const int id = int(tags.size());
    tags.emplace(text, id);
    return id;
}

const std::string& GetShaderTagName(int id)
{
    // The table is keyed by text, so an id is found by scanning. The returned reference lasts
    // until CleanupShaderTags.
    for (const auto& entry : Tags())
        if (entry.second == id)
            return entry.first;
    static const std::string kUnknown = "<unknown tag>";
    return kUnknown;
}

int GetGlobalMaximumShaderLOD()
{
    return MaximumLOD();
}

const std::string& GetCurrentShaderName()
{
    return CurrentShaderNameStorage();
}

void SetCurrentShaderName(const std::string& name)
{
    CurrentShaderNameStorage() = name;
}

TexEnv& GetDefaultTexEnv(int dimension)
{
    // Out-of-range dimensions share the last slot: both -1 and 9 give slot 5.
    if (dimension < 0 || dimension > 5)
        dimension = 5;
    if (DefaultTexEnvs != nullptr)
        return DefaultTexEnvs[dimension];
    // Built once, on the first request without runtime slots, and kept for the life of the
    // process. The runtime's own slots are different objects, and references to them end with
    // Cleanup.
    static TexEnv* standIns = MakeDefaultTexEnvs();
    return standIns[dimension];
}
} // namespace Tintforge
