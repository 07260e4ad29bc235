#pragma once

// Shader keywords: named switches that pick program variants. Each name gets
// a dense index 0-63 once per process (the 19 built-in names first); a set
// of keywords is a 64-bit mask. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxShaderKeywords = 64;

// The built-in names take the first indices in this order in every table, so
// per-object render paths switch them by index instead of by name.
enum BuiltinShaderKeyword
{
    kKeywordSpot,
    kKeywordDirectional,
    kKeywordDirectionalCookie,
    kKeywordPoint,
    kKeywordPointCookie,
    kKeywordShadowsOff,
    kKeywordShadowsDepth,
    kKeywordShadowsScreen,
    kKeywordShadowsCube,
    kKeywordShadowsSoft,
    kKeywordShadowsSplitSpheres,
    kKeywordShadowsNative,
    kKeywordLightmapOff,
    kKeywordLightmapOn,
    kKeywordDirLightmapOff,
    kKeywordDirLightmapOn,
    kKeywordVertexLightOn,
    kKeywordSoftParticlesOn,
    kKeywordHdrLightPrepassOn,
    kBuiltinShaderKeywordCount
};

class ShaderKeywordSet
{
public:
    ShaderKeywordSet() = default;
    explicit ShaderKeywordSet(uint64_t mask)
        : m_Mask(mask)
    {
    }

    // An index outside 0-63 (a full table answers 64) names no bit and
    // leaves the set as it is.
    void Enable(int index)
    {
        if (IsValidIndex(index))
            m_Mask |= uint64_t(1) << index;
    }
    void Disable(int index)
    {
        if (IsValidIndex(index))
            m_Mask &= ~(uint64_t(1) << index);
    }
    bool IsEnabled(int index) const { return IsValidIndex(index) && (m_Mask & (uint64_t(1) << index)) != 0; }
    void Reset() { m_Mask = 0; }
    uint64_t GetMask() const { return m_Mask; }
    void SetMask(uint64_t mask) { m_Mask = mask; }

    bool operator==(const ShaderKeywordSet& other) const { return m_Mask == other.m_Mask; }
    bool operator!=(const ShaderKeywordSet& other) const { return m_Mask != other.m_Mask; }

    static bool IsValidIndex(int index) { return index >= 0 && index < kMaxShaderKeywords; }

private:
    uint64_t m_Mask = 0;
};

// Index of a keyword name, registering it when new; 64 when the table is
// full (nothing registered). Names are case-sensitive.
int GetShaderKeywordIndex(std::string_view name);
void RegisterBuiltinShaderKeywords();
void CleanupShaderKeywords();
int GetRegisteredShaderKeywordCount();

// The set of a list of names; a name a full table cannot register sets no bit.
ShaderKeywordSet ShaderKeywordSetFromNames(const std::vector<std::string>& names);

// The keyword set rendering code sets before drawing.
ShaderKeywordSet& GetGlobalShaderKeywordSet();
