/*
 * Hands out a small index for each keyword name, on which keyword sets are built. The table is
 * created on first use with the built-in names in front, and looking up a new name registers it.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>
#include <memory>

namespace
{
// Looked up by any text without making a string of it: the renderer asks for
// its keywords by literal name every frame.
typedef std::map<std::string, int, std::less<>> KeywordTable;

std::unique_ptr<KeywordTable>& TableSlot()
{
    static std::unique_ptr<KeywordTable> table;
    return table;
}

int LookUpOrRegister(KeywordTable& table, std::string_view name)
{
    auto it = table.find(name);
    if (it != table.end())
        return it->second;
    // Indices follow registration order. Once the table is full a new name is not stored, and each
    // such name gets kMaxShaderKeywords, one past the last index.
    const int count = int(table.size());
    if (count < kMaxShaderKeywords)
        table.emplace(std::string(name), count);
    return count;
}
} // namespace

void RegisterBuiltinShaderKeywords()
{
    // The order fixes the indices in a new table: SPOT is 0 and HDR_LIGHT_PREPASS_ON is 18.
    static const char* const kBuiltins[kBuiltinShaderKeywordCount] = {
        "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
        "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
        "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
        "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
        "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
    };
    std::unique_ptr<KeywordTable>& table = TableSlot();
    if (!table)
        table.reset(new KeywordTable);
    for (const char* name : kBuiltins)
        LookUpOrRegister(*table, name);
}

int GetShaderKeywordIndex(std::string_view name)
{
    if (!TableSlot())
        RegisterBuiltinShaderKeywords();
    return LookUpOrRegister(*TableSlot(), name);
}

void CleanupShaderKeywords()
{
    // The next lookup starts a new table; built-in names get their old indices back, others may
    // not.
    TableSlot().reset();
}

int GetRegisteredShaderKeywordCount()
{
    return TableSlot() ? int(TableSlot()->size()) : 0;
}

ShaderKeywordSet ShaderKeywordSetFromNames(const std::vector<std::string>& names)
{
    ShaderKeywordSet set;
    for (const std::string& name : names)
        set.Enable(GetShaderKeywordIndex(name));
    return set;
}

ShaderKeywordSet& GetGlobalShaderKeywordSet()
{
    static ShaderKeywordSet set;
    return set;
}
