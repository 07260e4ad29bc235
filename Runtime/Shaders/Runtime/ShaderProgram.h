#pragma once

// Tintforge::Program: the compiled variants of one program kind of one pass,
// one per keyword combination, and the choice among them for a keyword set
// (remembered per mask). Shared by reference between passes; the variants are
// destroyed with the last reference.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/Runtime/ShaderPassPrograms.h"

struct VertexChannelBindings;

namespace Tintforge
{
// Destroys and frees a program set through the main device (which frees it),
// or frees it directly without one.
void DestroySubProgram(SubProgram* subProgram);

class PropertySheet;

class Program : public ThreadSharedObject
{
public:
    Program(int capacity, int kind);

    // Takes the subprogram over. A variant whose GPU program is missing or
    // unsupported is destroyed at once and marks the program (kept anyway on
    // renderer kind 4, which runs nothing); a soft-shadow variant that the
    // driver cannot build (ES 2.0 without standard derivatives) only marks it
    // when no variant of the same keywords without "SHADOWS_SOFT" is kept to
    // draw in its place. Null changes nothing.
    void AddSubProgram(SubProgram* subProgram, uint64_t keywordMask);
    // Has (or may get) something to draw with, and lost no variant it cannot
    // do without.
    bool IsUsable() const;
    // The variant that fits the keyword set best: one point per wanted keyword
    // it has, minus sixteen per keyword it needs that is not wanted; the
    // earlier variant wins ties. `failed` is set when the draw finds no
    // variant it can run (the pass then draws with the error shader and
    // reports the shader).
    SubProgram* GetSubProgram(uint64_t keywordMask, bool& failed);
    // Recomputes the shadow-variant flag; the union of the variants' source
    // channels.
    uint32_t GetChannelMask();
    // Texture-coordinate inputs for a fragment-only pass, by the texgen mode
    // of each texture its variants read.
    void BindTexGenChannels(VertexChannelBindings& channels, const PropertySheet& sheet) const;

    int GetKind() const { return m_Kind; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int id) { m_GpuProgramID = id; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    bool HasDroppedVariant() const { return m_DroppedVariant; }
    size_t GetVariantCount() const { return m_Variants.size(); }
    SubProgram* GetVariant(size_t index) const { return m_Variants[index]; }
    uint64_t GetVariantMask(size_t index) const { return m_Masks[index]; }
    size_t GetCachedMaskCount() const { return m_Cache.size(); }

protected:
    ~Program() override;

private:
    // Nothing to draw with, or a variant whose GPU program cannot run.
    bool Unrunnable(const SubProgram* variant) const;
    std::vector<SubProgram*> m_Variants;
    std::vector<uint64_t> m_Masks;
    std::unordered_map<uint64_t, SubProgram*> m_Cache;
    int m_GpuProgramID = -1;
    int m_Kind;
    bool m_HasVariants = false;
    bool m_DroppedVariant = false;
    // Soft-shadow variants the driver could not build.
    std::vector<uint64_t> m_DroppedSoftMasks;
    bool m_HasShadowVariants = false;
};
} // namespace Tintforge
